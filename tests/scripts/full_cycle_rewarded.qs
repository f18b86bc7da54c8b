# The cycle with every reward taken through the ad overlay: a rewarded spin starts the run higher, a
# rewarded revive brings the player back, and after a second death a rewarded tripling climbs the
# board with three times the run's score. Each ad is watched to its end and closed.
wait 3.7
click MainMenuUI/PlayBut
expect-state /screens ["StartUI"]

# The spin: the ad first, then the reels with the screen's input off, then the run.
click StartUI/AdsBut
expect-state /ads/showing/kind rewarded
wait 5.5
click AdClose
frames 1
expect-state /start/spinning true
expect-state /start/reward 1
click StartUI/PlayBut
expect-state /start/spinning true
wait 5
expect-state /start/spinning false
expect-state /screens ["GamUI"]
expect-state /player/grade 3
quiet

# Three hurts, then the revive by a rewarded ad.
wait 2
contact 4
expect-state /player/hp 2
wait 2
contact 4
wait 2
contact 4
expect-state /player/hp 0
expect-state /screens ["GamUI","RecurUI"]
wait 0.5
click RecurUI/ResurrectionBut
expect-state /recur/isads true
expect-state /ads/showing/kind rewarded
wait 5.5
click AdClose
frames 1
expect-state /screens ["GamUI"]
expect-state /player/hp 3
expect-state /player/isPlay true
expect-state /timeScale 1

# Three more hurts; this time "No thanks" once it shows.
wait 3
contact 4
wait 2
contact 4
wait 2
contact 4
expect-state /screens ["GamUI","RecurUI"]
wait 1.2
click RecurUI/NoBut
expect-state /screens ["GamUI","EndUI"]
# The run began at grade 3 with that grade's 24 EX and ate nothing.
expect-state /end/playerScore 24
expect-text Value/NowValue 24

# The tripling: the board is generated again for three times the score and climbs a second later.
click EndUI/RecurBut
expect-state /ads/showing/kind rewarded
wait 5.5
click AdClose
frames 1
expect-state /end/playerScore 72
expect-state /end/isRank false
wait 1
expect-state /end/isRank true
wait 2
expect-state /end/isRank false
expect-pref PlayerScore 72
wait 2
expect-state /screens ["GamUI","StartUI"]
expect-state /ads/showing/kind interstitial
click AdClose
click StartUI/PlayBut
expect-state /player/grade 1
