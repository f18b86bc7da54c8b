#pragma once
#include "ui/screen.h"
#include "ui/ui_base.h"

namespace quorl {

/// The first screen of a launch: starts the ad-mediation SDK, fills the loading bar over 3 s, then
/// fades the UI out through the mask, swaps itself for the main menu and fades back in.
class BootScreenUI : public UIBase, public Screen {
public:
    void PutAway() override;
    void ReportState(StateValue::Fields& state) const override;
    /// The loading bar's fill: the image on the first child of the first child of "SliderB".
    engine::Image* _slider = nullptr;

    /// Registers the SDK-ready handler, hands the SDK its key, asks it to initialise and finds the bar.
    void Init() override;
    /// Shows the screen and fills the bar to 1 over 3 s; Close follows.
    void Open() override;
    /// Fades the mask in over 0.3 s; then hides the screen, opens the main menu, fades the mask out,
    /// plays the opening ad and prepares the play field.
    void Close() override;
    /// The interstitial on every launch but the first.
    void PlayOpenAds();

    /// True once the boot has handed over to the main menu (or was cut short by FinishNow).
    bool Finished() const { return finished_; }
    /// Cuts the boot short for a run started directly (the test driver): its tweens stop, the mask
    /// is clear, the screen is hidden, the play field is prepared and the main menu is set up
    /// without being opened. IsOnceOpenGame is left as it is and no ad is played.
    void FinishNow();

private:
    bool finished_ = false;
};

}  // namespace quorl
