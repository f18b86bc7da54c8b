# Route 1 finished at the top grade opens route 2: the celebration shows over the end screen, whose
# Continue works under it, and hides itself; a second such finish, with the route already open,
# shows none.
ad-sim fill 0
start 10
quiet
wait 2
contact 10
contact 10
contact 10
contact 10
contact 10
contact 10
contact 9
contact 1
contact 1
contact 1
expect-state /player/isPlay false
expect-active EndUI true
expect-pref Level2 1
expect-state /moment/unlocked true
expect-sound Unlock
expect-state /screens ["GamUI","EndUI","MomentUI"]
click BackBut
expect-state /end/isRank true
wait 1
expect-state /moment/unlocked false
expect-state /screens ["GamUI","EndUI"]

start 10
quiet
wait 2
contact 10
contact 10
contact 10
contact 10
contact 10
contact 10
contact 9
contact 1
contact 1
contact 1
expect-state /player/isPlay false
expect-active EndUI true
expect-state /moment/unlocked false
expect-no-sound Unlock
