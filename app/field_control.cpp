/*
 * Puts a run into an exact state by driving the game's own singletons. StartRunAt opens a run,
 * QuietField empties its field, and the Send functions then drop one creature or prop on the
 * player. All but StartRunAt and the name lookup pass through runningScene(), so a run must have
 * been started first.
 */
#include "app/field_control.h"

#include <stdexcept>

#include "engine/engine.h"
#include "gameplay/ai_script.h"
#include "gameplay/object_pool.h"
#include "gameplay/player_script.h"
#include "gameplay/props.h"
#include "gameplay/scene_manager.h"
#include "shell/game_context.h"
#include "ui/global_canvas.h"

namespace quorl {

namespace {
// Tests for a player, not IsPlay, so an ended run whose player is still set passes too.
SceneManager& runningScene() {
    if (!SceneManager::Exists() || !SceneManager::Instance().playerScript)
        throw std::logic_error("no run has been started");
    return SceneManager::Instance();
}
}  // namespace

void StartRunAt(int grade) {
    // Checked before anything is touched: a bad grade leaves the screens and any current run as
    // they were.
    if (grade < 1 || grade > SceneManager::TopGrade())
        throw std::invalid_argument("grade " + std::to_string(grade) + " is not between 1 and " +
                                    std::to_string(SceneManager::TopGrade()));
    auto& gc = GlobalCanvas::Instance();
    // A boot still under way ends at once (the play field and the menu set up, nothing played), and
    // every screen is put away directly: their own Close may open other screens or play ads.
    gc.PutAwayScreens();
    eng().time().setTimeScale(1);
    auto& sm = SceneManager::Instance();
    if (sm.IsPlay) sm.End();
    sm.Show(grade);
    gc.OpenUI("GamUI", UILayer::Middle);
}

void QuietField() {
    auto& sm = runningScene();
    auto& r = eng().routines();
    // The spawners stop before the field is emptied, so they cannot refill it.
    r.stop(sm, "LoadAI");
    r.stop(sm, "LoadProp");
    auto creatures = sm.mowaI;  // Recycle edits the list
    for (AIScript* ai : creatures) ai->Recycle();
    for (PropBase* p : sm.PropBases)
        if (p->Flying()) p->Recycle();
}

AIScript* SendCreatureOntoPlayer(int grade) {
    auto& sm = runningScene();
    if (grade < 1 || grade > SceneManager::TopGrade())
        throw std::invalid_argument("no grade " + std::to_string(grade));
    if (sm.queueControls.empty()) throw std::logic_error("the field has no lanes");
    QueueControl& lane = *sm.queueControls.front();
    lane.LoadAI(grade, false);
    // Counts on LoadAI having appended the new creature to the lane's list.
    AIScript* ai = lane.aIs.back();
    ai->node().setWorldPosition(sm.playerScript->node().worldPosition());
    return ai;
}

PropBase* SendPropOntoPlayer(PropEnum kind) {
    auto& sm = runningScene();
    auto& gc = GlobalCanvas::Instance();
    const auto up = gc.GetUILayer(UILayer::PosUp)->worldPosition();
    const auto down = gc.GetUILayer(UILayer::PosDown)->worldPosition();
    PropBase* prop = ObjectPool::Instance().GetProp(kind);
    prop->Init({{down.x, 0}, {up.x, 0}});
    // Listed with the run's other props, so a later QuietField finds it.
    sm.PropBases.push_back(prop);
    prop->node().setWorldPosition(sm.playerScript->node().worldPosition());
    return prop;
}

std::optional<PropEnum> propKindNamed(const std::string& name) {
    for (PropEnum k : {PropEnum::MaxGrade, PropEnum::UPEX, PropEnum::Bomb, PropEnum::DoubleEX})
        if (name == propName(k)) return k;
    // The match is exact, case included: "Bomb" is found, "bomb" ends here.
    return std::nullopt;
}

}  // namespace quorl
