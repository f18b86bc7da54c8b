#pragma once
#include "ui/screen.h"
#include "ui/settings_panel.h"
#include "ui/ui_base.h"

namespace quorl {

/// The title screen after the boot: the chosen route's background and animation, the menu music,
/// Play (to the start screen), the route panel (route 2 locked until a top-grade run of route 1 or
/// three watched rewarded ads) and the settings panel.
class MainMenuUI : public UIBase, public Screen {
public:
    void ReportState(StateValue::Fields& state) const override;
    /// Finds the nodes, wires the buttons and toggles, applies the stored route, starts the music.
    void Init() override;
    void Open() override;
    void Close() override;
    /// Opens the start screen and closes the menu.
    void OnPlayBut();
    void ChooseInit();
    /// Shows the route panel with route 2's state: its badge's animation and the unlock progress.
    void ChooseOpen();
    void ChooseClose();
    void Toggle1(bool ison);
    void Toggle2(bool ison);
    /// Route 2's toggle while locked: bounces off and asks for a rewarded ad.
    void AdsToggle2(bool ison);
    /// One watched ad towards route 2; the third unlocks it.
    void AdsT2Bask();

    void SettingsOpen();
    SettingsPanel& Settings() { return settings; }

private:
    engine::Toggle& RouteToggle(size_t index) const;
    void ShowProgress();

    engine::Button* PlayBut = nullptr;
    engine::Button* ChooseBut = nullptr;
    engine::Image* BG = nullptr;
    engine::Node* Anim1 = nullptr;
    engine::Node* Anim2 = nullptr;
    engine::Node* ChooseTrm = nullptr;
    engine::Node* TogglesTrm = nullptr;
    engine::Button* ChooseCloseBut = nullptr;
    engine::Text* Stext = nullptr;
    engine::Button* SettingsBut = nullptr;
    SettingsPanel settings;
};

}  // namespace quorl
