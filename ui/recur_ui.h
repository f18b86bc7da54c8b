#pragma once
#include "engine/time/routine.h"
#include "ui/screen.h"
#include "ui/ui_base.h"

namespace quorl {

/// The revive screen, opened when the player's last hit point is gone: it freezes the play and
/// counts five seconds of real time down on a ring; revive asks for a rewarded ad, decline (or the
/// countdown running out with no ad asked for) ends the run and opens the end screen.
class RecurUI : public UIBase, public Screen {
public:
    void ReportState(StateValue::Fields& state) const override;
    void Init() override;
    /// Starts a fresh countdown, ends the HUD's boosts and sets the time scale to 0.
    void Open() override;
    /// Stops the countdown and hides the screen.
    void Close() override;
    /// The countdown: ticks of 0.1 s of real time, in single precision, from 5 to just below 0.
    engine::Routine UpdataTime();
    void OnResurrectionBut();
    /// The reward: the screen closes and the player's creature comes back with full hit points.
    void Resurrection();
    /// Time scale 1, the run ends and the end screen opens.
    void OnNoBut();

    float Remaining() const { return timedate; }
    bool AdAsked() const { return Isads; }

private:
    engine::Image* Image = nullptr;
    engine::Text* TimeText = nullptr;
    engine::Button* ResurrectionBut = nullptr;
    engine::Button* NoBut = nullptr;
    float timedate = 0;
    bool Isads = false;
};

}  // namespace quorl
