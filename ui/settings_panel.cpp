/*
 * Ties three switches to the stored settings and to the services that act on them. Init finds the
 * widgets and adds the listeners, and must run before Open or Close, which use the pointers it
 * sets. A flip stores the setting first and then passes it to the audio manager or the vibration
 * controller.
 */
#include "ui/settings_panel.h"

#include "engine/core/asset_error.h"
#include "shell/audio_manager.h"
#include "shell/game_tools.h"

namespace quorl {

namespace {
template <class T>
T& widgetOf(engine::Node& panel, const char* name, const char* what) {
    // A missing node and a missing component end in the same error.
    engine::Node* n = panel.find(name);
    T* w = n ? n->get<T>() : nullptr;
    if (!w)
        throw engine::AssetError("Prefabs/UI/MainMenuUI: \"" + panel.name() + "/" + name + "\" needs a " +
                                 what);
    return *w;
}
}  // namespace

void SettingsPanel::Init(engine::Node& panel, engine::Component& owner, bool closable) {
    panel_ = &panel;
    music_ = &widgetOf<engine::Toggle>(panel, "Music", "Toggle");
    sound_ = &widgetOf<engine::Toggle>(panel, "Sound", "Toggle");
    vibration_ = &widgetOf<engine::Toggle>(panel, "Vibration", "Toggle");
    music_->onValueChanged.add(owner, [](bool on) {
        GameTools::SetMusic(on);
        AudioManager::Instance().SetSound(on);
    });
    sound_->onValueChanged.add(owner, [](bool on) {
        GameTools::SetSoundFx(on);
        AudioManager::Instance().SetSoundFx(on);
    });
    vibration_->onValueChanged.add(owner, [](bool on) {
        GameTools::SetVibration(on);
        VibrateController::Instance().SetVibrate(on);
    });
    // CloseBut is looked up only here, so a panel that is not closable may lack it.
    if (closable)
        widgetOf<engine::Button>(panel, "CloseBut", "Button").onClick.add(owner, [this] { Close(); });
    panel.setActive(false);
}

void SettingsPanel::Open() {
    // Setting the switches silently keeps the listeners from storing and applying values that were
    // just read.
    music_->setIsOnWithoutNotify(GameTools::Music());
    sound_->setIsOnWithoutNotify(GameTools::SoundFx());
    vibration_->setIsOnWithoutNotify(GameTools::Vibration());
    panel_->setActive(true);
}

void SettingsPanel::Close() { panel_->setActive(false); }

bool SettingsPanel::IsOpen() const { return panel_ && panel_->activeSelf(); }

}  // namespace quorl
