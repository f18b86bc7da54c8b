# The revive and start screens on both routes, over the field they belong to: the revive screen
# over the frozen field, the start screen after the run, a spin under way on route 2.
start 1
quiet
wait 1
contact 10
wait 2
expect-text RecurUI/Image/Time 3
screenshot revive_route1.png
click RecurUI/NoBut
open-ui StartUI
expect-state /start/spinning false
screenshot start_route1.png
set-pref Level2 1
set-pref NowLevel 2
click StartUI/PlayBut
expect-state /run/route 2
quiet
wait 2
contact 10
wait 2
screenshot revive_route2.png
click RecurUI/NoBut
open-ui StartUI
screenshot start_route2.png
click StartUI/AdsBut
wait 5.5
click AdClose
wait 1.5
expect-state /start/spinning true
screenshot start_spin_route2.png
