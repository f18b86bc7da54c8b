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
    /// The stored route, 1-based, exactly as read (it may be any integer).
    static int NowLevel();
    static void SetNowLevel(int v);
    /// The route a run plays: the stored NowLevel when it names a playable route that is unlocked,
    /// else route 1 with a warning in the log (the record is left as it is).
    static int PlayRoute();
    /// Routes 1 and 2 have creature models; no other route can be played.
    static constexpr int PlayableRoutes = 2;
    static int PlayerRank();
    static void SetPlayerRank(int v);
    static int PlayerScore();
    static void SetPlayerScore(int v);

    /// Route 1 is always unlocked; another only when "Level" + route holds exactly 1.
    static bool GetNowLevelUnlock(int level);
    /// Stores 1 under "Level" + route, durably (MakeDurable), when the route exists; otherwise does
    /// nothing.
    static void SetNowLevelUnlock(int level);
    /// Adds `valve` to the route's watched-ad counter and returns the stored count.
    static int LevelUnlockValue(int level, int valve = 0);

    /// Moves the values set so far into the record's file itself (KeyValueStore::checkpoint), where
    /// a damaged write-ahead log beside it cannot take them. For the moments a player would miss a
    /// value: the end screen's results and a route unlocked (which calls it itself).
    static void MakeDurable();

    /// The player's switches of the settings panel: on (stored 1, the default) or off (stored 0).
    static bool Music();
    static void SetMusic(bool on);
    static bool SoundFx();
    static void SetSoundFx(bool on);
    static bool Vibration();
    static void SetVibration(bool on);

    /// The key read and written directly by the player creature on first reaching grade 4.
    static constexpr const char* RateInterfaceOneKey = "RateInterfaceOne";
};

}  // namespace quorl
