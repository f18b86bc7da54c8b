/*
 * Plays the unlock flourish on an overlay in the top layer. Unlocked opens the overlay through
 * GlobalCanvas, which loads it if needed, then starts the flourish, whose end callback hides the
 * node again.
 */
#include "ui/moment_ui.h"

#include "engine/engine.h"
#include "shell/audio_manager.h"
#include "shell/game_context.h"
#include "ui/global_canvas.h"
#include "ui/screen_parts.h"

namespace quorl {

void MomentUI::Init() {
    UIBase::Init();
    unlocked.Bind(screenPart(node(), Name, "Unlocked"), Name);
}

MomentUI* MomentUI::Find() { return GlobalCanvas::Instance().FindUI<MomentUI>(Name, UILayer::Top); }

void MomentUI::Open() {
    // Its input stays off: the screens under it keep every press.
    node().setActive(true);
}

void MomentUI::Close() {
    unlocked.Stop();
    node().setActive(false);
}

void MomentUI::Unlocked() {
    // Comes before Play because opening is what activates the node.
    GlobalCanvas::Instance().OpenUI(Name, UILayer::Top);
    unlocked.Play(false, [this] { node().setActive(false); });
    AudioManager::Instance().PlayUnvaried("Unlock");
}

// Stopping the flourish is enough here, as PutAwayScreens hides the node afterwards.
void MomentUI::PutAway() { unlocked.Stop(); }

void MomentUI::ReportState(StateValue::Fields& state) const {
    state.emplace_back("moment", StateValue::Fields{{"unlocked", unlocked.Showing()}});
}

}  // namespace quorl
