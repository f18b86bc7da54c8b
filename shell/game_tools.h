#pragma once
#include <string>

namespace quorl {

/// The player record: every persistent key and its default, read and written through the
/// engine's store at once (no state of its own).
class GameTools {
public:
    static bool IsOnceOpenGame();
    static void SetIsOnceOpenGame(bool v);
    static int BestResult();
    static void SetBestResult(int v);
    static int NowLevel();
    static void SetNowLevel(int v);
    static int PlayerRank();
    static void SetPlayerRank(int v);
    static int PlayerScore();
    static void SetPlayerScore(int v);

    /// Route 1 is always unlocked; another only when "Level" + route holds exactly 1.
    static bool GetNowLevelUnlock(int level);
    /// Stores 1 under "Level" + route when the route exists; otherwise does nothing.
    static void SetNowLevelUnlock(int level);
    /// Adds `valve` to the route's watched-ad counter and returns the stored count.
    static int LevelUnlockValue(int level, int valve = 0);

    /// The key read and written directly by the player creature on first reaching grade 4.
    static constexpr const char* RateInterfaceOneKey = "RateInterfaceOne";
};

}  // namespace quorl
