#include "app/game_commands.h"

#include <cstdio>

#include "app/host.h"
#include "app/script.h"
#include "gameplay/ai_script.h"
#include "gameplay/object_pool.h"
#include "gameplay/player_script.h"
#include "gameplay/props.h"
#include "gameplay/scene_manager.h"
#include "shell/audio_manager.h"
#include "shell/quorl_game_manager.h"
#include "ui/global_canvas.h"

namespace app {

using namespace quorl;

namespace {
SceneManager& runningScene() {
    if (!SceneManager::Exists() || !SceneManager::Instance().playerScript)
        throw ScriptError("no run has been started");
    return SceneManager::Instance();
}

// Two frames hold at least one physics step at 60 frames per second.
void settle(Host& host) { host.runFrames(2); }
}  // namespace

void startRun(Host&, int grade) {
    if (grade < 1 || grade > SceneManager::TopGrade())
        throw ScriptError("grade " + std::to_string(grade) + " is not between 1 and " +
                          std::to_string(SceneManager::TopGrade()));
    auto& sm = SceneManager::Instance();
    if (sm.IsPlay) sm.End();
    sm.Show(grade);
    GlobalCanvas::Instance().OpenUI("GamUI", UILayer::Middle);
}

void quietField(Host& host) {
    auto& sm = runningScene();
    auto& r = host.engine().routines();
    r.stop(sm, "LoadAI");
    r.stop(sm, "LoadProp");
    auto creatures = sm.mowaI;
    for (AIScript* ai : creatures) ai->Recycle();
    for (PropBase* p : sm.PropBases)
        if (p->Flying()) p->Recycle();
}

void contactCreature(Host& host, int grade) {
    auto& sm = runningScene();
    if (grade < 1 || grade > SceneManager::TopGrade()) throw ScriptError("no grade " + std::to_string(grade));
    if (sm.queueControls.empty()) throw ScriptError("the field has no lanes");
    QueueControl& lane = *sm.queueControls.front();
    lane.LoadAI(grade, false);
    AIScript* ai = lane.aIs.back();
    ai->node().setWorldPosition(sm.playerScript->node().worldPosition());
    settle(host);
}

void contactProp(Host& host, const std::string& kind) {
    auto& sm = runningScene();
    PropEnum k;
    if (kind == "MaxGrade") k = PropEnum::MaxGrade;
    else if (kind == "UPEX") k = PropEnum::UPEX;
    else if (kind == "Bomb") k = PropEnum::Bomb;
    else if (kind == "DoubleEX") k = PropEnum::DoubleEX;
    else throw ScriptError("unknown prop '" + kind + "' (MaxGrade, UPEX, Bomb or DoubleEX)");
    auto& gc = GlobalCanvas::Instance();
    const auto up = gc.GetUILayer(UILayer::PosUp)->worldPosition();
    const auto down = gc.GetUILayer(UILayer::PosDown)->worldPosition();
    PropBase* prop = ObjectPool::Instance().GetProp(k);
    prop->Init({{down.x, 0}, {up.x, 0}});
    sm.PropBases.push_back(prop);
    prop->node().setWorldPosition(sm.playerScript->node().worldPosition());
    settle(host);
}

void printSounds(std::ostream& out) {
    if (!AudioManager::Exists()) return;
    for (const auto& p : AudioManager::Instance().TakePlayed()) {
        char buf[64];
        std::snprintf(buf, sizeof buf, " %.4f %.4f", double(p.volume), double(p.pitch));
        out << p.name << buf << '\n';
    }
}

void printHaptics(Host& host, std::ostream& out) {
    for (const auto& h : host.engine().platform().takeHaptics()) out << h << '\n';
}

}  // namespace app
