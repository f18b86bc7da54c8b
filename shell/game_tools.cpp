/*
 * Reads and writes the player record straight through the bound engine's key-value store and
 * caches nothing, so a getter answers from the store on each call. Each default sits in its
 * getter. Plain setters leave durability to a later MakeDurable, while unlocking a route asks for
 * it at once. Unlocking also takes the number of routes from the game manager, whose first use
 * loads the game's data.
 */
#include "shell/game_tools.h"

#include "engine/engine.h"
#include "shell/game_context.h"
#include "shell/quorl_game_manager.h"

namespace quorl {

namespace {
// Looked up on each call, so it follows a change of engine; with none bound, eng() throws
// std::logic_error and so does the accessor that called it.
engine::KeyValueStore& store() { return eng().store(); }
}  // namespace

// Only 1 counts as true, unlike the switches below: a stored 2 is false here but true for Music().
bool GameTools::IsOnceOpenGame() { return store().get("IsOnceOpenGame", 1) == 1; }
void GameTools::SetIsOnceOpenGame(bool v) { store().set("IsOnceOpenGame", v ? 1 : 0); }
int GameTools::BestResult() { return store().get("BestResult", 0); }
void GameTools::SetBestResult(int v) { store().set("BestResult", v); }
int GameTools::NowLevel() { return store().get("NowLevel", 1); }
void GameTools::SetNowLevel(int v) { store().set("NowLevel", v); }

int GameTools::PlayRoute() {
    const int stored = NowLevel();
    const bool inRange = stored >= 1 && stored <= PlayableRoutes;
    // Both tests must hold: a stored 3 is refused even if "Level3" holds 1, and a stored 2 is
    // refused until "Level2" does.
    if (inRange && GetNowLevelUnlock(stored)) return stored;
    eng().log().warning("NowLevel " + std::to_string(stored) + " is not a playable route (" +
                        (inRange ? "not unlocked" : "1 to " + std::to_string(PlayableRoutes)) +
                        "): playing route 1");
    return 1;
}
int GameTools::PlayerRank() { return store().get("PlayerRank", 2231); }
void GameTools::SetPlayerRank(int v) { store().set("PlayerRank", v); }
int GameTools::PlayerScore() { return store().get("PlayerScore", 0); }
void GameTools::SetPlayerScore(int v) { store().set("PlayerScore", v); }

// A switch is off only when it holds 0; anything else (the default 1 included) is on.
bool GameTools::Music() { return store().get("Music", 1) != 0; }
void GameTools::SetMusic(bool on) { store().set("Music", on ? 1 : 0); }
bool GameTools::SoundFx() { return store().get("SoundFx", 1) != 0; }
void GameTools::SetSoundFx(bool on) { store().set("SoundFx", on ? 1 : 0); }
bool GameTools::Vibration() { return store().get("Vibration", 1) != 0; }
void GameTools::SetVibration(bool on) { store().set("Vibration", on ? 1 : 0); }

bool GameTools::GetNowLevelUnlock(int level) {
    return level == 1 || store().get("Level" + std::to_string(level), 0) == 1;
}

void GameTools::SetNowLevelUnlock(int level) {
    const auto routes = QuorlGameManager::Instance().LevelDataInfo.routeDatas.size();
    // With two routes, level 3 returns here and no key is written for it.
    if (level > int(routes)) return;
    store().set("Level" + std::to_string(level), 1);
    MakeDurable();
}

int GameTools::LevelUnlockValue(int level, int valve) {
    const std::string key = "LevelUnlockValue" + std::to_string(level);
    // A stored 2 with `valve` 1 becomes 3; the default `valve` of 0 writes the same count back,
    // which makes the call a plain read.
    store().set(key, store().get(key, 0) + valve);
    return store().get(key, 0);
}

void GameTools::MakeDurable() {
    // In a window it runs on the store's own thread: its syncs would otherwise cost a frame.
    if (!store().checkpointSoon())
        eng().log().warning(
            "player record: another program is reading the file; the latest values "
            "stay in its write-ahead log for now");
}

}  // namespace quorl
