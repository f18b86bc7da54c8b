# The whole cycle from a fresh record, as a player goes through it: the boot, the menu, the start
# screen, a run at grade 1, three hurts, the revive screen declining by its countdown, the end screen
# with its leaderboard, Back and the climb, the new standing stored, the start screen, and a second
# run from there. The first launch plays no interstitial; the end screen's close plays one.
expect-state /screens ["BootScreenUI"]
wait 3.7
expect-state /screens ["MainMenuUI"]
expect-state /mask 0
expect-pref IsOnceOpenGame 0
expect-no-log PlayAds:interstitial

click MainMenuUI/PlayBut
expect-state /screens ["StartUI"]
click StartUI/PlayBut
expect-state /screens ["GamUI"]
expect-state /run/isPlay true
expect-state /player/grade 1
quiet

# Three hurts from a bigger creature, each after the last one's invincibility.
contact 2
expect-state /player/hp 2
wait 2
contact 2
expect-state /player/hp 1
wait 2
contact 2
expect-state /player/hp 0
expect-state /screens ["GamUI","RecurUI"]
expect-state /timeScale 0
expect-text RecurUI/Image/Time 5

# Nobody presses: the countdown declines by itself after 5.1 s of real time.
wait 5
expect-state /screens ["GamUI","RecurUI"]
wait 0.2
expect-state /screens ["GamUI","EndUI"]
expect-state /timeScale 1
expect-state /run/isPlay false
expect-text Value/NowValue 0
expect-text Value/MaxValue 0
expect-state /end/playerScore 1
expect-state /end/top false
expect-text ScrollView/Viewport/Content/Player/RankText 2231
expect-text ScrollView/Viewport/Content/Player/NameText You
screenshot full_cycle_end.png

click EndUI/BackBut
expect-state /end/isRank true
wait 1
expect-state /end/isRank false
expect-pref PlayerScore 1
# A plain run's EX 0 adds 1; from rank 2231 the climb is drawn from 0 to 3 places (1 under this seed).
expect-pref PlayerRank 2230
expect-text ScrollView/Viewport/Content/Player/RankText 2230
expect-no-log PlayAds:interstitial
wait 2
expect-state /screens ["GamUI","StartUI"]
expect-log PlayAds:interstitial
expect-state /ads/showing/kind interstitial
expect-event RankCount
click AdClose

click StartUI/PlayBut
expect-state /screens ["GamUI"]
expect-state /run/isPlay true
expect-state /player/grade 1
expect-state /player/hp 3
