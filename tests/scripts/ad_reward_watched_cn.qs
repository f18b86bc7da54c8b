# A rewarded ad in Chinese: its countdown and its reward are said in Chinese, and the bot's way of
# reading the pill (counting down, then earned) holds.
start 1
quiet
wait 1
prop UPEX
expect-active AdOverlay true
expect-text AdCountdown "5 秒后获得奖励"
expect-text Art/TestAd/Label 测试广告
wait 2
expect-text AdCountdown "3 秒后获得奖励"
wait 3.5
expect-text AdCountdown 已获得奖励
click AdClose
expect-active AdOverlay false
