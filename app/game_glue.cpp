/*
 * Joins the host to the game: it registers components, launches and shuts down the game, decides
 * who gets the back gesture, and copies live game state into the script's JSON. The queries first
 * make sure the game is bound to the very engine they were given, then that a singleton exists
 * before they use it. The state is filled from the outside in, from grades and ads through the
 * screens to the run and its player, so a state taken without a run simply lacks the later fields.
 */
#include "app/game_glue.h"

#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "app/ads_commands.h"
#include "app/components.h"
#include "app/sandbox.h"
#include "engine/engine.h"
#include "gameplay/ai_script.h"
#include "gameplay/object_pool.h"
#include "gameplay/player_script.h"
#include "gameplay/props.h"
#include "gameplay/scene_manager.h"
#include "shell/entry.h"
#include "shell/game_context.h"
#include "shell/quorl_game_manager.h"
#include "ui/global_canvas.h"

namespace app {

void registerGameComponents(engine::Engine& engine) {
    registerSandboxComponents(engine);
    quorl::registerGameComponents(engine);
}

void startGame(engine::Engine& engine) { quorl::launch(engine); }

namespace {
nlohmann::json toJson(const quorl::StateValue& v) {
    // std::visit needs the same return type for each alternative, so the lambda names it. Lists
    // and fields recurse into toJson, and plain values use the JSON library's own conversion.
    return std::visit(
        [](const auto& x) -> nlohmann::json {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, quorl::StateValue::List>) {
                // Starting from array() makes an empty list come out as [] and not as null;
                // object() below does the same for {}.
                nlohmann::json list = nlohmann::json::array();
                for (const auto& item : x) list.push_back(toJson(item));
                return list;
            } else if constexpr (std::is_same_v<T, quorl::StateValue::Fields>) {
                nlohmann::json fields = nlohmann::json::object();
                for (const auto& [key, item] : x) fields[key] = toJson(item);
                return fields;
            } else {
                return x;
            }
        },
        v.value);
}
// The open screens in draw order: layer by layer, then sibling order.
std::vector<std::string> openScreens() {
    using namespace quorl;
    std::vector<std::string> screens;
    auto& gc = GlobalCanvas::Instance();
    // A child counts only if it is active and UIGameObjects holds a non-null entry under its name;
    // other nodes on a layer are passed over. With no main canvas the list stays empty.
    for (size_t layer = 0; gc.MainCanvas && layer < 7; ++layer)
        for (auto* child : gc.GetUILayer(UILayer(layer))->children())
            if (child->activeSelf())
                if (auto it = gc.UIGameObjects.find(child->name());
                    it != gc.UIGameObjects.end() && it->second)
                    screens.push_back(child->name());
    return screens;
}
}  // namespace

// Host's destructor calls this while its engine is still alive, and lets go of the engine
// afterwards.
void stopGame() { quorl::shutdown(); }

bool backGestureIsGame(engine::Engine& e) {
    using namespace quorl;
    if (!hasEngine() || &eng() != &e || !GlobalCanvas::Exists()) return false;
    // One open screen beyond these two is enough: MainMenuUI with another screen open gives true,
    // while MainMenuUI alone, or no open screen, gives false.
    for (const std::string& name : openScreens())
        if (name != "MainMenuUI" && name != "BootScreenUI") return true;
    return false;
}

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
        auto& gc = GlobalCanvas::Instance();
        s["screens"] = openScreens();
        if (gc.MaskCanvasGroup) s["mask"] = gc.MaskCanvasGroup->alpha();
        // The screens choose these keys and they land at the top level, so one called "ads" would
        // replace the field set above.
        for (const auto& [key, value] : gc.ScreenStates()) s[key] = toJson(value);
    }
    if (!SceneManager::Exists() || !SceneManager::Instance().SceneTransform) return;
    auto& sm = SceneManager::Instance();
    // The list names a reused prop once per flight: count each flying prop once.
    std::set<const PropBase*> flying;
    for (auto* p : sm.PropBases)
        if (p->Flying()) flying.insert(p);
    const size_t props = flying.size();
    // The route is reported counting from 1, so a nowLevel of 0 reads as 1.
    s["run"] = {{"isPlay", sm.IsPlay},
                {"stage", sm.LevelIndex},
                {"scale", sm.SceneTransform->localScale()},
                {"lanes", sm.queueControls.size()},
                {"creatures", sm.mowaI.size()},
                {"props", props},
                {"tide", sm.IsTide()},
                {"route", int(sm.nowLevel) + 1}};
    // The scene can be there without a player; the state then has "run" but no "player".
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
    // This replaces the whole "pool" object. addMemoryState adds keys to the same object, so it
    // has to run after this function or its figures are lost.
    if (ObjectPool::Exists())
        s["pool"] = {{"idleCreatures", ObjectPool::Instance().IdleCreatures()},
                     {"idleProps", ObjectPool::Instance().IdleProps()}};
}

}  // namespace app
