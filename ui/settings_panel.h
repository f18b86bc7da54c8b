#pragma once
#include "engine/ui/widgets.h"

namespace quorl {

/// The main menu's settings panel: the switches "Music", "Sound" and "Vibration", each stored in
/// the player record at once and applied at once, and its "CloseBut".
class SettingsPanel {
public:
    /// Finds the panel's switches under `panel` and wires them (and, when `closable`, its close
    /// button) with `owner` as their listeners' owner; the panel starts hidden.
    void Init(engine::Node& panel, engine::Component& owner, bool closable = true);
    /// Shows the panel with the switches as stored.
    void Open();
    void Close();
    bool IsOpen() const;

private:
    engine::Node* panel_ = nullptr;
    engine::Toggle* music_ = nullptr;
    engine::Toggle* sound_ = nullptr;
    engine::Toggle* vibration_ = nullptr;
};

}  // namespace quorl
