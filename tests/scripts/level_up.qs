# A grade up in a run flourishes "LEVEL UP!" above the field with its sound for under a second; it
# catches no press, so the finger steers and the pause button pauses while it shows, and a pause
# holds it. A run's start shows none, nor does a meal that stays within the grade.
start 1
quiet
expect-state /hud/moment ""
expect-active GamUI/LevelUp false
expect-no-sound LevelUp
wait 1
contact 1
contact 1
contact 1
contact 1
contact 1
contact 1
contact 1
contact 1
expect-state /player/grade 1
expect-state /hud/moment ""
expect-no-sound LevelUp
contact 1
expect-state /player/grade 2
expect-state /hud/moment levelUp
expect-active GamUI/LevelUp true
expect-sound LevelUp
expect-state /player/y < 50
drag 360 640 360 800 0.2
expect-state /player/y > 150
expect-state /hud/moment levelUp
wait 0.7
expect-state /hud/moment ""
expect-active GamUI/LevelUp false

# Under a pause it holds, and it ends once play goes on.
contact 2
contact 2
contact 2
contact 2
contact 2
contact 2
contact 2
contact 2
expect-state /player/grade 3
expect-state /hud/moment levelUp
click PauseBut
expect-active PauseUI true
wait 3
expect-state /hud/moment levelUp
key Escape
expect-active PauseUI false
wait 1
expect-state /hud/moment ""

# A grade up just before a death: the revive screen takes it away.
start 1
quiet
wait 1
contact 1
contact 1
contact 1
contact 1
contact 1
contact 1
contact 1
contact 1
contact 1
expect-state /hud/moment levelUp
contact 10
expect-active RecurUI true
expect-state /hud/moment ""
expect-active GamUI/LevelUp false
