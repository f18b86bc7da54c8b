/*
 * Keeps a play field at a fixed crowd size on the game's singletons, so a benchmark can step it
 * repeatedly. The constructor starts a run, moves the scene to the last stage in the level data
 * and fills the lanes; each frame then steps the engine and replaces what left. The engine is
 * bound before the singletons are initialised and unbound after they are reset.
 */
#include "bench/tide_scene.h"

#include <cstdlib>

#include "app/components.h"
#include "app/field_control.h"
#include "gameplay/ai_script.h"
#include "gameplay/player_script.h"
#include "gameplay/queue_control.h"
#include "gameplay/scene_manager.h"
#include "shell/entry.h"
#include "shell/game_context.h"
#include "shell/quorl_game_manager.h"

namespace bench {

using namespace quorl;

std::unique_ptr<engine::Engine> startQuietRun(const char* language) {
    engine::EngineConfig config{};
    config.assets = QUORL_SOURCE_ASSETS;
    config.quietLog = true;
    auto e = std::make_unique<engine::Engine>(config);
    registerGameComponents(*e);
    bindEngine(e.get());
    if (language) e->platform().setLanguageName(language);
    QuorlGameManager::Instance().Init();
    SceneManager::Instance().Init();
    StartRunAt(1);
    QuietField();
    return e;
}

Tide::Tide(int creatures, bool playerAmong) : playerAmong_(playerAmong) {
    eng_ = startQuietRun();
    auto& sm = SceneManager::Instance();
    // Among the crowd the player is of a middle grade: it eats the smaller, bumps the bigger.
    if (playerAmong_) sm.playerScript->UpGrade(SceneManager::TopGrade() / 2);
    // The largest stage, its zoom and its lanes.
    const auto& stages = QuorlGameManager::Instance().LevelDataInfo.levelDatas;
    sm.LevelIndex = int(stages.size()) - 1;
    sm.levelData = stages.back();
    sm.SceneTransform->setLocalScale(sm.levelData.CameraY);
    sm.GetAITouch();
    // Otherwise the player waits off the field, so the crowd only crosses.
    if (!playerAmong_) sm.playerScript->node().setWorldPosition({0, -100000});
    // Read after levelData was replaced, so the cap is the last stage's: a cap of 24 gives a
    // target of 48.
    target_ = creatures > 0 ? creatures : 2 * sm.levelData.MaxCount;
    topUp();
}

Tide::~Tide() {
    // eng_ is still alive here, since members are destroyed only after this body.
    resetSingletons();
    bindEngine(nullptr);
}

void Tide::frame() {
    if (playerAmong_ && !SceneManager::Instance().playerScript->IsInvincible())
        SceneManager::Instance().playerScript->PlayerInvincible();
    eng_->frame(16667);
    topUp();
}

int Tide::onField() const { return int(SceneManager::Instance().mowaI.size()); }

int Tide::warmUpFrames() {
    const char* smoke = std::getenv("QUORL_BENCH_SMOKE");
    return smoke && *smoke ? 60 : 60 * 60;
}

// next_ carries on across calls, so refills rotate through the lanes and grades. With top at 8,
// next_ 6 loads 7 and next_ 7 loads 1 again; top itself is never loaded.
void Tide::topUp() {
    auto& sm = SceneManager::Instance();
    const int top = SceneManager::TopGrade();
    while (int(sm.mowaI.size()) < target_) {
        auto& lane = *sm.queueControls[size_t(next_ % int(sm.queueControls.size()))];
        lane.LoadAI(1 + next_ % (top - 1), true);
        ++next_;
    }
}

}  // namespace bench
