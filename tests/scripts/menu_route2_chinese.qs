# A stored, unlocked route 2 in Chinese: the boot's and the menu's pictures with words come in their
# Chinese set, and the menu comes up on route 2.
wait 1
screenshot boot_cn.png
wait 3
expect-state /menu/routes/1 {"on": true, "grouped": true}
expect-active MainMenuUI/Anim2 true
expect-active MainMenuUI/Anim1 false
screenshot menu_route2_cn.png
click MainMenuUI/ChooseBut
expect-state /menu/badge newAnimation
expect-active ChooseLevel/Toggles/#1/Text false
screenshot menu_route2_cn_routes.png
click ChooseLevel/CloseBut
click MainMenuUI/SettingsBut
expect-state /menu/settings true
screenshot menu_settings_cn.png
