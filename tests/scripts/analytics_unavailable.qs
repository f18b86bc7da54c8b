# Analytics that cannot start: the error names the status, and rewarded ads still play with the
# authored show probabilities.
wait 2
expect-log Could not resolve all Firebase dependencies: UnavailableMissing
expect-state /ads/sdk/initialized true
start 1
quiet
prop UPEX
frames 2
expect-active AdOverlay true
wait 5.5
click AdClose
frames 2
expect-log 领取广告奖励：reward
expect-state /player/grade 2
