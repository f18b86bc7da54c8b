# From a fresh record: the boot fills its bar over 3 s and hands over to the main menu under the
# mask; the route panel shows route 2 locked; Play leaves the menu for the start screen.
expect-state /screens ["BootScreenUI"]
expect-state /boot/fill 0
wait 1.5
expect-state /boot/fill >= 0.49
expect-state /boot/fill <= 0.51
wait 1.5
expect-state /boot/fill 1
expect-state /screens ["BootScreenUI"]
wait 0.35
expect-state /screens ["MainMenuUI"]
expect-state /mask > 0.5
wait 0.35
expect-state /mask 0
expect-state /boot/finished true
expect-state /run/isPlay false
expect-active MainMenuUI/Anim1 true
expect-active MainMenuUI/Anim2 false
expect-state /menu/routes/0 {"on": true, "grouped": true}
expect-state /menu/routes/1 {"on": false, "grouped": false}
screenshot boot_menu_play_menu.png

click MainMenuUI/ChooseBut
expect-state /menu/choosing true
expect-state /menu/badge hei
expect-text ChooseLevel/Toggles/#1/Text "(0/3)"
screenshot boot_menu_play_routes.png
click ChooseLevel/CloseBut
expect-state /menu/choosing false

click MainMenuUI/PlayBut
expect-state /screens ["StartUI"]
