# A run left alone for five minutes of game time: tides come, and every ten seconds the field
# holds about twice the stage's cap at most (8 here). A batch is checked against the cap before it
# starts, so a tide batch of up to two may end one or two above it: never more than 17. No ad fills,
# so a prop that drifts into the player changes nothing (a rewarded ad would wait for its close).
ad-sim fill 0
start 1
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
