#pragma once
#include <memory>
#include <string>

namespace engine {
struct Picture;
}

namespace quorl {

/// One leaderboard entry. Made with a random flag and name drawn from the game's data, in that
/// order, whatever the entry stands for (the player's own entries draw them too).
class RankValue {
public:
    int RankIndex = 0;
    std::shared_ptr<const engine::Picture> NationImage;
    std::string Name;
    int ScoreValue = 0;

    RankValue(int rank, int score);
};

/// Entries are shared: a board and its end window may hold the same one. nullptr is an empty slot.
using RankValuePtr = std::shared_ptr<RankValue>;

}  // namespace quorl
