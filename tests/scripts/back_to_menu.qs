# The start screen leads back to the menu, by its button or Escape, so a player can change route or
# settings without relaunching; the menu opens as after the boot and leads on to the start screen.
wait 3.8
expect-state /screens ["MainMenuUI"]
click MainMenuUI/PlayBut
expect-state /screens ["StartUI"]
screenshot back_to_menu_start.png
click StartUI/MenuBut
expect-state /screens ["MainMenuUI"]
expect-active StartUI false
click MainMenuUI/SettingsBut
expect-active MainMenuUI/Settings true
click Settings/CloseBut
click MainMenuUI/PlayBut
expect-state /screens ["StartUI"]
key Escape
expect-state /screens ["MainMenuUI"]
click MainMenuUI/PlayBut
click StartUI/PlayBut
expect-state /run/isPlay true
