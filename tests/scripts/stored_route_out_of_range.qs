# A stored route that names no route is played as route 1, with a warning, and stays as stored.
set-pref NowLevel -2147483648
start 1
expect-state /run/route 1
expect-state /run/isPlay true
expect-log is not a playable route
wait 2
expect-state /run/isPlay true
