# A run left alone for five minutes of game time: tides come and the field stays under twice the
# stage's cap.
start 1
wait 300
expect-log 大虫虫来啦！！！！！！！！！！！！！
expect-state /run/creatures < 20
state
