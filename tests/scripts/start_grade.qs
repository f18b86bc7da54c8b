# The grade a spin chose shows big over the run's first second, with its sound: the run is on from
# the frame the reels stop, and the finger steers while the number shows. Neither it nor "LEVEL UP!"
# shows for a run started by Play. The seed fixes the draw: bonus 0, so grade 2.
wait 4
click MainMenuUI/PlayBut
click StartUI/PlayBut
expect-state /run/isPlay true
expect-state /hud/moment ""
expect-no-sound StartGrade
wait 1
expect-state /hud/moment ""
click PauseBut
click EndBut
expect-active EndUI true
click BackBut
wait 8
expect-state /ads/showing/kind interstitial
click AdClose
frames 1
expect-active StartUI true
expect-state /ads/waterfalls/2/state loaded
click StartUI/AdsBut
wait 5.5
click AdClose
frames 1
expect-state /start/spinning true
expect-state /start/reward 0
wait 3.6
expect-state /start/spinning false
expect-state /run/isPlay true
expect-state /player/grade 2
expect-state /hud/moment startGrade
expect-active GamUI/StartGrade true
expect-text GamUI/StartGrade/Grade 2
expect-sound StartGrade
expect-state /player/y < 50
drag 360 640 360 800 0.2
expect-state /player/y > 150
wait 0.8
expect-state /hud/moment ""
expect-active GamUI/StartGrade false
