/*
 * Runs the title screen and keeps the background, the animation and the stored route in step with
 * the route toggle that is on. Init finds the widgets and attaches the listeners, then ChooseInit
 * switches on the stored route's toggle, whose listener applies that route. While route 2 is
 * locked its toggle leads to AdsToggle2, and each rewarded ad comes back through AdsT2Bask. The
 * third one swaps the listener for Toggle2, so from then on the toggle selects the route.
 */
#include "ui/main_menu_ui.h"

#include "ads/ads_center.h"
#include "engine/engine.h"
#include "engine/ui/armature.h"
#include "shell/audio_manager.h"
#include "shell/game_tools.h"
#include "shell/quorl_game_manager.h"
#include "ui/global_canvas.h"
#include "ui/moment_ui.h"
#include "ui/screen_parts.h"

namespace quorl {

namespace {
constexpr const char* kScreen = "MainMenuUI";

engine::Node& child(engine::Node& parent, const char* name) { return screenPart(parent, kScreen, name); }

template <class T>
T& widget(engine::Node& n, const char* what) {
    return screenWidget<T>(n, kScreen, what);
}

// The index counts from 0 while GameTools numbers routes from 1, so route 2 is index 1 here.
const RouteData& route(size_t index) {
    return QuorlGameManager::Instance().LevelDataInfo.routeDatas.at(index);
}

// The badge on a route's toggle plays "hei" while the route is locked and "newAnimation" once it
// is open.
engine::Armature& badge(engine::Toggle& route2) {
    return widget<engine::Armature>(child(route2.node(), "Anim"), "Armature");
}
}  // namespace

void MainMenuUI::Init() {
    UIBase::Init();
    engine::Node& root = node();
    BG = &widget<engine::Image>(child(root, "BG"), "Image");
    PlayBut = &widget<engine::Button>(child(root, "PlayBut"), "Button");
    PlayBut->onClick.add(*this, [this] { OnPlayBut(); });
    ChooseBut = &widget<engine::Button>(child(root, "ChooseBut"), "Button");
    ChooseBut->onClick.add(*this, [this] { ChooseOpen(); });
    Anim1 = &child(root, "Anim1");
    Anim2 = &child(root, "Anim2");
    // Has to follow the lookups of BG, Anim1 and Anim2: selecting the stored route runs a toggle
    // listener that uses all three without a check.
    ChooseInit();
    SettingsBut = &widget<engine::Button>(child(root, "SettingsBut"), "Button");
    SettingsBut->onClick.add(*this, [this] { SettingsOpen(); });
    settings.Init(child(root, "Settings"), *this);
    AudioManager::Instance().Play("BG");
}

void MainMenuUI::Open() {
    UIBase::Open();
    node().setActive(true);
    eng().holdStillFrames(this, true);
}

void MainMenuUI::Close() {
    UIBase::Close();
    node().setActive(false);
    eng().holdStillFrames(this, false);
}

void MainMenuUI::OnPlayBut() {
    // The start screen opens in the same layer and becomes its last child, so it is already up
    // when the menu hides.
    GlobalCanvas::Instance().OpenUI("StartUI", UILayer::Middle);
    Close();
}

// Throws rather than returning null, so callers can use the toggle at once. It needs TogglesTrm,
// which ChooseInit sets before its first call.
engine::Toggle& MainMenuUI::RouteToggle(size_t index) const {
    engine::Node* n = TogglesTrm->child(index);
    engine::Toggle* t = n ? n->get<engine::Toggle>() : nullptr;
    if (!t)
        throw engine::AssetError(std::string("Prefabs/UI/") + kScreen +
                                 ": \"Toggles\" needs a Toggle as child " + std::to_string(index));
    return *t;
}

void MainMenuUI::ChooseInit() {
    ChooseTrm = &child(node(), "ChooseLevel");
    TogglesTrm = &child(*ChooseTrm, "Toggles");
    auto* group = &widget<engine::ToggleGroup>(*TogglesTrm, "ToggleGroup");
    ChooseCloseBut = &widget<engine::Button>(child(*ChooseTrm, "CloseBut"), "Button");
    ChooseCloseBut->onClick.add(*this, [this] { ChooseClose(); });

    engine::Toggle& t1 = RouteToggle(0);
    t1.onValueChanged.add(*this, [this](bool on) { Toggle1(on); });
    t1.setGroup(group);
    t1.setInteractable(true);

    engine::Toggle& t2 = RouteToggle(1);
    Stext = &widget<engine::Text>(child(t2.node(), "Text"), "Text");
    // Only an unlocked route 2 joins the group with route 1. While locked it stays outside, so a
    // press on it does not take the selection away from route 1.
    if (GameTools::GetNowLevelUnlock(2)) {
        t2.onValueChanged.add(*this, [this](bool on) { Toggle2(on); });
        t2.setGroup(group);
    } else {
        t2.onValueChanged.add(*this, [this](bool on) { AdsToggle2(on); });
    }
    t2.setInteractable(true);
    widget<engine::Image>(t2.node(), "Image").setPicture(route(1).RouteSpriteT);

    // A stored route that names no route of the panel is shown as route 1 (with the record's warning).
    RouteToggle(size_t(GameTools::PlayRoute() - 1)).setIsOn(true);
    // The stored route has been applied by now. Its number is turned into a child index by taking
    // off 1, so a stored 2 switches on child 1, the toggle of route 2.
    ChooseTrm->setActive(false);
}

// After one watched ad the label reads "(1/3)". The 3 in the text is the count AdsT2Bask compares
// with, so the two must change together.
void MainMenuUI::ShowProgress() {
    std::string text = "(";
    text += std::to_string(GameTools::LevelUnlockValue(2));
    text += "/3)";
    Stext->setText(std::move(text));
}

void MainMenuUI::ChooseOpen() {
    ChooseTrm->setActive(true);
    engine::Toggle& t2 = RouteToggle(1);
    // The lock is read at each opening, so the badge and the label follow an unlock gained since
    // the last one.
    if (GameTools::GetNowLevelUnlock(2)) {
        badge(t2).play("newAnimation", 0);
        Stext->node().setActive(false);
    } else {
        badge(t2).play("hei", 0);
        ShowProgress();
    }
}

void MainMenuUI::ChooseClose() { ChooseTrm->setActive(false); }

void MainMenuUI::Toggle1(bool ison) {
    // The listener also hears the toggle going off. Without this return, leaving route 1 would
    // store route 1 again and bring its background back.
    if (!ison) return;
    GameTools::SetNowLevel(1);
    BG->setPicture(route(0).PlayBG);
    Anim2->setActive(false);
    Anim1->setActive(true);
}

void MainMenuUI::Toggle2(bool ison) {
    if (!ison) return;
    GameTools::SetNowLevel(2);
    BG->setPicture(route(1).PlayBG);
    Anim2->setActive(true);
    Anim1->setActive(false);
}

void MainMenuUI::AdsToggle2(bool ison) {
    // Switching the toggle off below calls this listener again with false, and this return ends
    // that call, so one press asks for one ad.
    if (!ison) return;
    RouteToggle(1).setIsOn(false);  // a locked route never stays selected
    AdsCenter::Instance().PlayReward(engine::guarded(*this, [this] { AdsT2Bask(); }));
}

void MainMenuUI::AdsT2Bask() {
    const int watched = GameTools::LevelUnlockValue(2, 1);
    // Counts 1 and 2 only refresh the label at the end. At 3 the route opens, and as the test is
    // for equality a higher count would not repeat the celebration.
    if (watched == 3) {
        engine::Toggle& t2 = RouteToggle(1);
        // AdsToggle2 has to go before Toggle2 is added, or a press on the open route would still
        // bounce off and ask for an ad.
        t2.onValueChanged.removeAll();
        t2.onValueChanged.add(*this, [this](bool on) { Toggle2(on); });
        t2.setGroup(TogglesTrm->get<engine::ToggleGroup>());
        badge(t2).play("newAnimation", 0);
        GameTools::SetNowLevelUnlock(2);
        Stext->node().setActive(false);
        if (auto* moments = MomentUI::Find()) moments->Unlocked();
    }
    // Runs after the unlock too, where it writes "(3/3)" to a label that has just been hidden.
    ShowProgress();
}

void MainMenuUI::SettingsOpen() { settings.Open(); }

void MainMenuUI::ReportState(StateValue::Fields& state) const {
    engine::Node& root = node();
    StateValue::List routes;
    for (size_t i = 0; TogglesTrm && i < TogglesTrm->childCount(); ++i)
        if (auto* t = TogglesTrm->child(i)->get<engine::Toggle>())
            routes.push_back(StateValue::Fields{{"on", t->isOn()}, {"grouped", t->group() != nullptr}});
    // Looked up without the throwing helpers: a missing badge, or one that is not playing, is
    // reported as an empty name.
    const auto* badge = root.findPath("ChooseLevel/Toggles/#1/Anim");
    const auto* armature = badge ? badge->get<engine::Armature>() : nullptr;
    state.emplace_back("menu", StateValue::Fields{
                                   {"routes", std::move(routes)},
                                   {"badge", armature && armature->playing() ? armature->animation() : ""},
                                   {"choosing", ChooseTrm->activeSelf()},
                                   {"settings", settings.IsOpen()},
                               });
}

}  // namespace quorl
