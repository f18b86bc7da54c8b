#pragma once
#include "ui/flourish.h"
#include "ui/screen.h"
#include "ui/ui_base.h"

namespace quorl {

/// The overlay of moments that belong to no one screen, drawn over them all and catching no
/// pointer: a world unlocked (the third ad watched from the menu, or route 1 finished at the top
/// grade) shows route 2's picture and "WORLD UNLOCKED!" in a burst, with its sound.
class MomentUI : public UIBase, public Screen {
public:
    static constexpr const char* Name = "MomentUI";
    void Init() override;
    void Open() override;
    void Close() override;
    /// Celebrates route 2 opening (opens the overlay; it hides itself when the flourish ends).
    void Unlocked();
    /// The overlay for the moment's screen, loaded on first use.
    static MomentUI* Find();

    void PutAway() override;
    void ReportState(StateValue::Fields& state) const override;

private:
    Flourish unlocked;
};

}  // namespace quorl
