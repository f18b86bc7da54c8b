# A run in progress on each route: ground, creatures of several grades with labels, a prop, the HUD.
start 4
wait 7
expect-state /player/isPlay true
expect-state /run/props >= 1
screenshot route1.png
set-pref Level2 1
set-pref NowLevel 2
start 3
wait 6
expect-state /run/route 2
expect-state /player/isPlay true
expect-state /run/props >= 1
screenshot route2.png
