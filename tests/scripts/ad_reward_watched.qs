# A prop touched with a rewarded ad loaded shows the ad over the game. The game stands still while
# it is up; its countdown runs on the driver's clock. Watched to the end and closed, the power is
# granted, the time scale is 1 and the waterfall is loading again from its top.
start 1
quiet
wait 1
expect-state /ads/sdk/initialized true
expect-state /ads/waterfalls/2/name reward
expect-state /ads/waterfalls/2/state loaded
expect-state /ads/banner/shown true
expect-state /ads/banner/placeholderActive false
expect-state /player/grade 1

prop UPEX
expect-active AdOverlay true
expect-state /ads/showing/kind rewarded
expect-text AdCountdown "Reward in 5"
expect-state /gameTime 1.033333
wait 5.5
expect-text AdCountdown "Reward earned"
expect-state /gameTime 1.033333
expect-state /player/grade 1
screenshot ad_reward_watched.png

click AdClose
expect-active AdOverlay false
frames 1
expect-state /player/grade 2
expect-log 播放完成
expect-log 领取广告奖励：reward
expect-log 关闭广告
expect-state /timeScale 1
expect-state /ads/showing null
expect-state /ads/waterfalls/2/state loading
expect-state /ads/waterfalls/2/index 1
expect-state /gameTime > 1.04
wait 1
expect-state /ads/waterfalls/2/state loaded
