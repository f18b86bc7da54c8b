# A rewarded ad closed before its countdown ends grants nothing; the waterfall reloads.
start 1
quiet
wait 1
expect-state /ads/waterfalls/2/state loaded
prop DoubleEX
expect-state /ads/showing/kind rewarded
wait 2
expect-text AdCountdown "Reward in 3"
click AdClose
frames 1
expect-log 关闭广告
expect-state /ads/showing null
expect-state /hud/doubleEx 0
expect-state /player/doubleEx false
expect-state /timeScale 1
expect-state /ads/waterfalls/2/state loading
wait 1
expect-state /ads/waterfalls/2/state loaded
