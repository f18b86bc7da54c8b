# A stored route 2 that was never unlocked is played as route 1: the menu shows route 1 without
# asking for an ad, and the run plays route 1, with a warning.
wait 4
expect-state /menu/routes/0/on true
expect-state /menu/routes/1/on false
expect-state /ads/showing null
expect-log NowLevel 2 is not a playable route
start 1
expect-state /run/route 1
