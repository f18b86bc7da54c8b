#include "app/game_glue.h"

#include <set>

#include "app/ads_commands.h"
#include "app/sandbox.h"
#include "engine/engine.h"
#include "engine/ui/armature.h"
#include "gameplay/ai_script.h"
#include "gameplay/object_pool.h"
#include "gameplay/player_script.h"
#include "gameplay/props.h"
#include "gameplay/scene_manager.h"
#include "shell/entry.h"
#include "shell/game_context.h"
#include "shell/quorl_game_manager.h"
#include "ui/boot_screen_ui.h"
#include "ui/end_ui.h"
#include "ui/gam_ui.h"
#include "ui/global_canvas.h"
#include "ui/main_menu_ui.h"
#include "ui/recur_ui.h"
#include "ui/start_ui.h"

namespace app {

void registerGameComponents(engine::Engine& engine) {
    registerSandboxComponents(engine);
    quorl::registerGameComponents(engine);
}

void startGame(engine::Engine& engine) { quorl::launch(engine); }

namespace {
// A screen already loaded, or nullptr: reading the state never loads one.
template <class T>
T* loaded(quorl::GlobalCanvas& gc, const std::string& name) {
    auto it = gc.UIGameObjects.find(name);
    return it == gc.UIGameObjects.end() ? nullptr : dynamic_cast<T*>(it->second.get());
}

nlohmann::json menuState(quorl::MainMenuUI& menu) {
    engine::Node& root = menu.node();
    engine::Node* toggles = root.findPath("ChooseLevel/Toggles");
    nlohmann::json routes = nlohmann::json::array();
    for (size_t i = 0; toggles && i < toggles->childCount(); ++i)
        if (auto* t = toggles->child(i)->get<engine::Toggle>())
            routes.push_back({{"on", t->isOn()}, {"grouped", t->group() != nullptr}});
    const auto* badge = root.findPath("ChooseLevel/Toggles/#1/Anim");
    const auto* armature = badge ? badge->get<engine::Armature>() : nullptr;
    nlohmann::json s{{"routes", routes},
                     {"badge", armature && armature->playing() ? armature->animation() : ""},
                     {"choosing", menu.node().find("ChooseLevel")->activeSelf()},
                     {"settings", menu.Settings().IsOpen()}};
    return s;
}
}  // namespace

void stopGame() { quorl::shutdown(); }

void addGameState(engine::Engine& e, nlohmann::json& s) {
    using namespace quorl;
    if (!hasEngine() || &eng() != &e || !QuorlGameManager::Exists()) return;
    const auto& grades = QuorlGameManager::Instance().objDateInfo.objDatas;
    s["grades"] = grades.size();
    nlohmann::json limits = nlohmann::json::array();
    for (const auto& g : grades) limits.push_back(g.exUpperLimit);
    s["limits"] = limits;
    s["ads"] = adsState(e);
    if (GlobalCanvas::Exists()) {
        // Open screens in draw order: layer by layer, then sibling order.
        nlohmann::json screens = nlohmann::json::array();
        auto& gc = GlobalCanvas::Instance();
        for (size_t layer = 0; gc.MainCanvas && layer < 7; ++layer)
            for (auto* child : gc.GetUILayer(UILayer(layer))->children())
                if (child->activeSelf())
                    if (auto it = gc.UIGameObjects.find(child->name());
                        it != gc.UIGameObjects.end() && it->second)
                        screens.push_back(child->name());
        s["screens"] = screens;
        if (gc.MaskCanvasGroup) s["mask"] = gc.MaskCanvasGroup->alpha();
        if (auto* boot = loaded<BootScreenUI>(gc, "BootScreenUI"))
            s["boot"] = {{"fill", boot->_slider->fillAmount()}, {"finished", boot->Finished()}};
        if (auto* menu = loaded<MainMenuUI>(gc, "MainMenuUI")) s["menu"] = menuState(*menu);
        if (auto* end = loaded<EndUI>(gc, "EndUI"); end && end->node().activeSelf())
            s["end"] = {{"playerScore", end->PlayerScore},
                        {"allMoveTime", end->AllMoveTimeValue()},
                        {"top", end->IsTop()},
                        {"isRank", end->IsRanking()}};
        if (auto* hud = loaded<GamUI>(gc, "GamUI")) {
            s["hud"] = {{"kills", hud->Kills()},
                        {"ex", hud->ExValue()},
                        {"evolution", hud->EvolutionValue()},
                        {"bomb", hud->BombReady()},
                        {"upex", hud->UpexSeconds()},
                        {"doubleEx", hud->DoubleSeconds()}};
        }
        // The start and revive screens once they are loaded (asking never loads them).
        if (gc.UIGameObjects.count("StartUI"))
            if (auto* start = gc.FindUI<StartUI>("StartUI")) {
                nlohmann::json reels = nlohmann::json::array();
                for (int k = 1; k <= 3; ++k) reels.push_back(start->Target(k));
                s["start"] = {
                    {"spinning", start->Spinning()}, {"reward", start->RewardValue()}, {"targets", reels}};
            }
        if (gc.UIGameObjects.count("RecurUI"))
            if (auto* recur = gc.FindUI<RecurUI>("RecurUI"))
                s["recur"] = {{"time", recur->Remaining()}, {"isads", recur->AdAsked()}};
    }
    if (!SceneManager::Exists() || !SceneManager::Instance().SceneTransform) return;
    auto& sm = SceneManager::Instance();
    // The list names a reused prop once per flight: count each flying prop once.
    std::set<const PropBase*> flying;
    for (auto* p : sm.PropBases)
        if (p->Flying()) flying.insert(p);
    const size_t props = flying.size();
    s["run"] = {{"isPlay", sm.IsPlay},
                {"stage", sm.LevelIndex},
                {"scale", sm.SceneTransform->localScale()},
                {"lanes", sm.queueControls.size()},
                {"creatures", sm.mowaI.size()},
                {"props", props},
                {"tide", sm.IsTide()},
                {"route", int(sm.nowLevel) + 1}};
    if (PlayerScript* p = sm.playerScript.get()) {
        const auto pos = p->node().worldPosition();
        s["player"] = {{"grade", p->Grade()},
                       {"ex", p->ex},
                       {"hp", p->Hp()},
                       {"isPlay", p->IsPlay},
                       {"invincible", p->IsInvincible()},
                       {"upGrade", p->IsUPGrade},
                       {"doubleEx", p->DoubleEx() == 2},
                       {"x", pos.x},
                       {"y", pos.y}};
    }
    if (ObjectPool::Exists())
        s["pool"] = {{"idleCreatures", ObjectPool::Instance().IdleCreatures()},
                     {"idleProps", ObjectPool::Instance().IdleProps()}};
}

}  // namespace app
