/*
 * Starts the game: launch binds the engine and adds the entry node, whose awake sets up the game
 * manager before opening the boot screen.
 */
#include "shell/entry.h"

#include "engine/engine.h"
#include "gameplay/text_debug.h"
#include "shell/quorl_game_manager.h"
#include "ui/global_canvas.h"

namespace quorl {

void Entry::awake() {
    Init();
    Show();
}

void Entry::Init() { QuorlGameManager::Instance().Init(); }

void Entry::Show() { GlobalCanvas::Instance().OpenUI("BootScreenUI", UILayer::Middle); }

void launch(engine::Engine& e) {
    // Bound first, so components can use the engine as they are added.
    bindEngine(&e);
    engine::Node& entry = e.scene().create("Entry");
    if (e.platform().developmentBuild()) entry.add<TextDebug>();
    entry.add<Entry>();
}

void shutdown() { bindEngine(nullptr); }

}  // namespace quorl
