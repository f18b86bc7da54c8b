# A run finished at the top grade opens the end screen: the score, the previous best, the board
# around the stored rank (a fresh install's 2231). Back climbs 2993 / 60 = 49 places in about 4.1 s; the new rank
# and score are stored and the screen closes into the start screen with an interstitial. The next
# finished run's board starts from the stored standing. Route 2's unlock is celebrated over the
# screen at first.
ad-sim fill 0
start 10
quiet
wait 2
contact 10
contact 10
contact 10
contact 10
contact 10
contact 10
contact 9
contact 1
contact 1
contact 1
expect-state /player/isPlay false
expect-state /screens ["GamUI","EndUI","MomentUI"]
expect-state /end {"playerScore":2993,"allMoveTime":49,"top":false,"isRank":false}
expect-text Value/NowValue 2993
expect-text Value/MaxValue 0
expect-text ScrollView/Viewport/Content/Player/RankText 2231
expect-text ScrollView/Viewport/Content/Player/NameText You
expect-text ScrollView/Viewport/Content/Player/ScoreText 0
expect-log 排行榜生成完毕
wait 0.5

click BackBut
expect-state /end/isRank true
expect-active ScrollView/Viewport/Player true
wait 1
expect-state /end/isRank true
wait 4
expect-state /end/isRank false
expect-text ScrollView/Viewport/Content/Player/RankText 2182
expect-text ScrollView/Viewport/Content/Player/ScoreText 2993
expect-state /screens ["GamUI","EndUI"]
wait 2
expect-state /screens ["GamUI","StartUI"]
expect-log PlayAds:interstitial
prefs

start 10
quiet
wait 2
contact 10
contact 10
contact 10
contact 10
contact 10
contact 10
contact 9
contact 1
contact 1
contact 1
expect-text Value/MaxValue 2993
expect-text ScrollView/Viewport/Content/Player/RankText 2182
expect-text ScrollView/Viewport/Content/Player/ScoreText 2993
