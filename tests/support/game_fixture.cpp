/*
 * Binds the game to the engine that EngineTest built and starts it through either initShell or
 * launch, with shellReady_ recording that one of them has run so that startRun does not start it
 * twice.
 */
#include "tests/support/game_fixture.h"

#include "app/components.h"
#include "app/field_control.h"
#include "gameplay/scene_manager.h"
#include "shell/entry.h"
#include "shell/game_context.h"
#include "shell/quorl_game_manager.h"

namespace quorl_test {

GameTest::GameTest() : EngineTest(QUORL_SOURCE_ASSETS) {
    quorl::registerGameComponents(eng());
    quorl::bindEngine(&eng());
}

// Runs before the base destructor, so the engine is unbound while it still exists.
GameTest::~GameTest() { quorl::bindEngine(nullptr); }

void GameTest::initShell() {
    if (shellReady_) return;
    quorl::QuorlGameManager::Instance().Init();
    quorl::SceneManager::Instance().Init();
    shellReady_ = true;
}

void GameTest::launch() {
    ASSERT_FALSE(shellReady_) << "the game starts once per engine";
    quorl::launch(eng());
    shellReady_ = true;
}

void GameTest::startRun(int grade) {
    initShell();
    quorl::StartRunAt(grade);
}

void GameTest::quiet() { quorl::QuietField(); }

}  // namespace quorl_test
