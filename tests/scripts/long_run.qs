# Half an hour of a run left to itself: no crash, no leak (the sanitizer build runs this too).
# No ad fills, so nothing pauses the run: a prop that drifts into the player changes nothing.
ad-sim fill 0
start 1
wait 1800
expect-state /gameTime > 1799
expect-state /run/isPlay true
expect-state /run/stage 0
expect-state /run/creatures <= 17
expect-state /pool/idleCreatures < 200
