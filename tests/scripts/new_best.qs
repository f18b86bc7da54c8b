# The end screen: "NEW BEST!" pops in beside the score with its sound when the run beats the best
# stored before it, and stays with the score; Continue works while it shows. A first result (no
# best yet) and a run that does not beat the best show none. No ads fill, so no interstitial follows.
ad-sim fill 0
start 1
quiet
wait 1
contact 1
contact 1
contact 10
wait 1.2
click RecurUI/NoBut
expect-active EndUI true
expect-text Value/MaxValue 0
expect-active EndUI/Value/NewBest false
expect-no-sound NewBest
expect-pref BestResult 2

start 1
quiet
wait 1
contact 1
contact 1
contact 1
contact 10
wait 1.2
click RecurUI/NoBut
expect-text Value/NowValue 3
expect-text Value/MaxValue 2
expect-active EndUI/Value/NewBest true
expect-sound NewBest
expect-pref BestResult 3
wait 2
expect-active EndUI/Value/NewBest true
click BackBut
wait 3
expect-active StartUI true
expect-active EndUI false

start 1
quiet
wait 1
contact 1
contact 1
contact 1
contact 10
wait 1.2
click RecurUI/NoBut
expect-text Value/NowValue 3
expect-text Value/MaxValue 3
expect-active EndUI/Value/NewBest false
expect-no-sound NewBest
