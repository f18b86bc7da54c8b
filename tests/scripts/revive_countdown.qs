# The player is eaten: the revive screen freezes the field and counts five seconds of real time
# down; "No thanks" shows on the eleventh tenth of a second, and with nobody asking for the ad the
# screen declines by itself at 5.1 s: the time flows again and the run is over.
start 1
quiet
wait 1
contact 10
expect-state /player/isPlay false
expect-active RecurUI true
expect-text RecurUI/Image/Time 5
expect-state /timeScale 0
expect-active RecurUI/NoBut false
expect-active RecurUI/ResurrectionBut true
wait 1
expect-active RecurUI/NoBut false
expect-text RecurUI/Image/Time 4
wait 0.1
expect-active RecurUI/NoBut true
expect-text RecurUI/Image/Time 3
expect-state /gameTime < 1.1
wait 3.9
expect-active RecurUI true
expect-text RecurUI/Image/Time 0
expect-state /recur/isads false
wait 0.1
expect-active RecurUI false
expect-state /timeScale 1
expect-state /run/isPlay false
expect-state /run/creatures 0
