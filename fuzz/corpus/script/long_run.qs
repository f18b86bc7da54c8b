# Half an hour of a run left to itself: no crash, no leak (the sanitizer build runs this too).
start 1
wait 1800
expect-state /run/isPlay true
expect-state /run/stage 0
expect-state /run/creatures <= 17
expect-state /pool/idleCreatures < 200
