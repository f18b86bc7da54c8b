#pragma once
#include "ui/screen.h"
#include "ui/settings_panel.h"
#include "ui/ui_base.h"

namespace quorl {

/// The pause screen, opened from the HUD's pause button or Escape during a run: it freezes the play
/// as the revive screen does (time scale 0) and, taking all input as a full-screen ad does, holds
/// every routine, tween and real-time wait until it closes. Resume (or Escape, bound to it in the
/// template) goes on; the sound switches are the settings'; End run ends the run as declining a
/// revive does.
class PauseUI : public UIBase, public Screen {
public:
    void Init() override;
    void Open() override;
    void Close() override;
    void OnResumeBut();
    /// The HUD's boosts end, then the run ends and the end screen opens.
    void OnEndBut();

    /// Whether a pause may open now: a run in play, and no revive, ad or end screen up.
    static bool CanPause();
    /// A run started directly over the pause: the screen lets go of the input it held.
    void PutAway() override;
    void ReportState(StateValue::Fields& state) const override;

private:
    SettingsPanel settings;
};

}  // namespace quorl
