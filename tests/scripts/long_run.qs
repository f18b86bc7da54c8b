# Half an hour of a run left to itself: no crash, no leak (the sanitizer build runs this too).
# The player is eaten at once and closes its revive ad early: the revive screen stays open (it
# no longer declines by itself) and the field runs on by itself.
start 1
wait 1
contact 10
click RecurUI/ResurrectionBut
click AdClose
frames 1
expect-state /timeScale 1
expect-active RecurUI true
wait 1800
expect-state /gameTime > 1799
expect-state /run/isPlay true
expect-state /run/stage 0
expect-state /run/creatures <= 17
expect-state /pool/idleCreatures < 200
