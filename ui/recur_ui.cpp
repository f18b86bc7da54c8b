/*
 * Runs the choice between reviving and ending the run while play is frozen. Open resets the ring
 * and starts a countdown routine; the buttons or the end of that routine lead out of the screen.
 * An ad request sets a flag that the routine reads at zero, so the countdown does not end the run
 * once an ad was asked for. Both ways out pass through Close, which stops the routine.
 */
#include "ui/recur_ui.h"

#include "ads/ads_center.h"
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
constexpr const char* kScreen = "RecurUI";

engine::Button& button(engine::Node& root, const char* name) {
    return screenWidget<engine::Button>(screenPart(root, kScreen, name), kScreen, "Button");
}
}  // namespace

void RecurUI::Init() {
    UIBase::Init();
    engine::Node& root = node();
    engine::Node& ring = screenPart(root, kScreen, "Image");
    Image = &screenWidget<engine::Image>(ring, kScreen, "Image");
    engine::Node* label = ring.child(0);
    // The label is found by position, as the ring's first child, so a node placed before it in the
    // template would be taken instead.
    if (!label) throw engine::AssetError("Prefabs/UI/RecurUI: \"Image\" needs a child label");
    TimeText = &screenWidget<engine::Text>(*label, kScreen, "Text");
    ResurrectionBut = &button(root, "ResurrectionBut");
    ResurrectionBut->onClick.add(*this, [this] { OnResurrectionBut(); });
    NoBut = &button(root, "NoBut");
    NoBut->onClick.add(*this, [this] { OnNoBut(); });
}

void RecurUI::Open() {
    UIBase::Open();
    // Cleared so that an ad asked for in an earlier opening does not keep this countdown from
    // ending the run.
    Isads = false;
    Image->setFillAmount(1);
    node().setActive(true);
    NoBut->node().setActive(false);
    // Opened again while a countdown still runs: that one ends, so only one counts.
    auto& routines = eng().routines();
    routines.stop(*this, "UpdataTime");
    routines.start(*this, "UpdataTime", UpdataTime());
    if (auto* hud = GlobalCanvas::Instance().FindUI<GamUI>("GamUI", UILayer::Middle)) hud->GamUpdata();
    eng().time().setTimeScale(0);
}

void RecurUI::Close() {
    UIBase::Close();
    eng().routines().stop(*this, "UpdataTime");
    node().setActive(false);
}

engine::Routine RecurUI::UpdataTime() {
    timedate = 5;
    TimeText->setText("5");
    // Single precision on purpose: ten steps of -0.1 leave 4.0000010, so NoBut shows on the eleventh.
    while (timedate > 0) {
        // The wait must count real time because Open has set the time scale to 0.
        co_await engine::WaitReal{0.1};
        timedate = timedate + -0.1f;
        // The cast cuts towards zero: the first tick leaves 4.9, which shows as 4 while the ring
        // is 0.98 full.
        TimeText->setText(std::to_string(int(timedate)));
        Image->setFillAmount(timedate / 5);
        if (timedate < 4) NoBut->node().setActive(true);
    }
    if (!Isads) OnNoBut();
}

void RecurUI::OnResurrectionBut() {
    Isads = true;
    AudioManager::Instance().Play("选择");
    AdsCenter::Instance().PlayReward(engine::guarded(*this, [this] { Resurrection(); }));
}

void RecurUI::Resurrection() {
    Close();
    SceneManager::Instance().playerScript->Resurrection();
}

void RecurUI::OnNoBut() {
    eng().time().setTimeScale(1);
    AudioManager::Instance().Play("选择");
    SceneManager::Instance().End();
    GlobalCanvas::Instance().OpenUI("EndUI", UILayer::Middle);
    Close();
}

void RecurUI::ReportState(StateValue::Fields& state) const {
    state.emplace_back("recur", StateValue::Fields{{"time", timedate}, {"isads", Isads}});
}

}  // namespace quorl
