# A rewarded revive: the revive button shows the rewarded ad over the frozen field; watched and
# closed, the revive screen goes away and the player is back with full hit points, blinking, in a
# field that moves again.
start 1
quiet
wait 1
contact 10
expect-active RecurUI true
wait 0.5
click RecurUI/ResurrectionBut
expect-state /recur/isads true
expect-active AdOverlay true
wait 5.5
click AdClose
frames 1
expect-active RecurUI false
expect-state /player/isPlay true
expect-state /player/hp 3
expect-state /player/invincible true
expect-state /timeScale 1
expect-state /run/isPlay true
wait 3
expect-state /gameTime > 3.5
expect-state /player/invincible false
