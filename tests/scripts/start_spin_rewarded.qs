# A rewarded spin. The first run ends first (eaten, then "No thanks"); then the start screen's
# rewarded button shows the ad over the game, and once it is watched and closed the three reels
# spin with the screen's input off and the run starts at the grade they stop on. The seed fixes
# the draw: bonus 4, so grade 6.
start 1
quiet
wait 1
contact 10
wait 1.2
click RecurUI/NoBut
expect-state /run/isPlay false
open-ui StartUI
expect-active StartUI true
expect-state /ads/waterfalls/2/state loaded
click StartUI/AdsBut
expect-active AdOverlay true
expect-state /ads/showing/kind rewarded
wait 5.5
click AdClose
frames 1
expect-state /start/spinning true
expect-state /start/reward 4
wait 1
click StartUI/PlayBut
expect-state /start/spinning true
expect-state /run/isPlay false
wait 3
expect-state /start/spinning false
expect-active StartUI false
expect-state /run/isPlay true
expect-active GamUI true
expect-state /player/grade 6
expect-state /player/hp 3
