/*
 * Freezes a run behind a modal panel, then resumes or ends it. Open sets the time scale to 0 and
 * claims the modal root without checking whether a pause fits, which is CanPause's part. Close
 * gives back only the root, so OnResumeBut and OnEndBut each set the time scale to 1 themselves.
 */
#include "ui/pause_ui.h"

#include "engine/engine.h"
#include "gameplay/player_script.h"
#include "gameplay/scene_manager.h"
#include "shell/audio_manager.h"
#include "shell/game_context.h"
#include "ui/gam_ui.h"
#include "ui/global_canvas.h"
#include "ui/screen_parts.h"

namespace quorl {

namespace {
constexpr const char* kScreen = "PauseUI";

engine::Button& button(engine::Node& root, const char* name) {
    return screenWidget<engine::Button>(screenPart(root, kScreen, name), kScreen, "Button");
}

bool shown(const char* screen) {
    auto& gc = GlobalCanvas::Instance();
    // Asks the map directly, because FindUI would load a screen merely to learn that it is not
    // open.
    if (!gc.UIGameObjects.count(screen)) return false;
    UIBase* ui = gc.UIGameObjects.at(screen).get();
    return ui && ui->node().activeSelf();
}
}  // namespace

void PauseUI::Init() {
    UIBase::Init();
    engine::Node& panel = screenPart(node(), kScreen, "Settings");
    settings.Init(panel, *this, false);
    button(panel, "ResumeBut").onClick.add(*this, [this] { OnResumeBut(); });
    button(panel, "EndBut").onClick.add(*this, [this] { OnEndBut(); });
}

bool PauseUI::CanPause() {
    if (!SceneManager::Exists()) return false;
    auto& sm = SceneManager::Instance();
    PlayerScript* player = sm.playerScript.get();
    return sm.IsPlay && player && player->IsPlay && !eng().modalRoot() && !shown("RecurUI") &&
           !shown("EndUI") && !shown(kScreen);
}

void PauseUI::Open() {
    UIBase::Open();
    node().setActive(true);
    settings.Open();
    eng().time().setTimeScale(0);
    eng().setModalRoot(&node());
}

void PauseUI::Close() {
    UIBase::Close();
    // Let go only while this screen still holds it, so a claim made by another node in the
    // meantime survives.
    if (eng().modalRoot() == &node()) eng().setModalRoot(nullptr);
    node().setActive(false);
}

// PutAwayScreens hides the node without calling Close, so the modal root has to be given back
// here.
void PauseUI::PutAway() {
    if (eng().modalRoot() == &node()) eng().setModalRoot(nullptr);
}

void PauseUI::ReportState(StateValue::Fields& state) const {
    state.emplace_back("pause", StateValue::Fields{{"open", node().activeSelf()}});
}

void PauseUI::OnResumeBut() {
    AudioManager::Instance().Play("选择");
    Close();
    eng().time().setTimeScale(1);
}

void PauseUI::OnEndBut() {
    Close();
    if (auto* hud = GlobalCanvas::Instance().FindUI<GamUI>("GamUI", UILayer::Middle)) hud->GamUpdata();
    // Close left the scale at 0. Without this line the end screen would open with time still
    // stopped.
    eng().time().setTimeScale(1);
    AudioManager::Instance().Play("选择");
    SceneManager::Instance().End();
    GlobalCanvas::Instance().OpenUI("EndUI", UILayer::Middle);
}

}  // namespace quorl
