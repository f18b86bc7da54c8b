# Route 2 opening is celebrated over whatever screen is up, with its sound, for under a second,
# catching no press: from the menu's panel at the third watched ad (the toggle can be chosen at
# once), and on the end screen when route 1 is finished at the top grade for the first time; not
# at the earlier ads, nor when the route is already open.
set-pref LevelUnlockValue2 1
wait 4
click MainMenuUI/ChooseBut
expect-state /ads/waterfalls/2/state loaded
click ChooseLevel/Toggles/#1
wait 5.5
click AdClose
frames 2
expect-text ChooseLevel/Toggles/#1/Text "(2/3)"
expect-no-sound Unlock
wait 1
expect-state /ads/waterfalls/2/state loaded
click ChooseLevel/Toggles/#1
wait 5.5
click AdClose
frames 2
expect-pref Level2 1
expect-state /moment/unlocked true
expect-active MomentUI/Unlocked true
expect-sound Unlock
expect-state /screens ["MainMenuUI","MomentUI"]
click ChooseLevel/Toggles/#1
expect-state /menu/routes/1 {"on": true, "grouped": true}
expect-state /moment/unlocked true
wait 1
expect-state /moment/unlocked false
expect-state /screens ["MainMenuUI"]
