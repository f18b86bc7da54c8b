/*
 * Fills a leaderboard entry with a random flag and name taken from the shared game manager, and
 * stores rank and score unchanged.
 */
#include "ui/rank_value.h"

#include "engine/engine.h"
#include "shell/game_context.h"
#include "shell/quorl_game_manager.h"

namespace quorl {

RankValue::RankValue(int rank, int score) : RankIndex(rank) {
    auto& gm = QuorlGameManager::Instance();
    auto& random = eng().random();
    const auto& flags = gm.LevelDataInfo.Nations;
    const int flag = random.range(0, int(flags.size()));
    // When the list is empty no index passes this test, so the picture stays null.
    if (flag >= 0 && size_t(flag) < flags.size()) NationImage = flags[size_t(flag)];
    const auto& names = gm.RandomNames;
    const int name = random.range(0, int(names.size()));
    if (name >= 0 && size_t(name) < names.size()) Name = names[size_t(name)];
    ScoreValue = score;
}

}  // namespace quorl
