# A run left alone for five minutes of game time: tides come, and every ten seconds the field
# holds about twice the stage's cap at most (8 here). A batch is checked against the cap before it
# starts, so a tide batch of up to two may end one or two above it: never more than 17.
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
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
wait 10
expect-state /run/stage 0
expect-state /run/creatures <= 17
expect-state /gameTime > 299
expect-log 大虫虫来啦！！！！！！！！！！！！！
state
