// The shell: the player record's keys and defaults, the names file, the language suffix, the banner
// area, the singletons and the sounds' random variance.
#include <gtest/gtest.h>

#include <cmath>

#include "ads/ads_controller.h"
#include "gameplay/data.h"
#include "shell/audio_manager.h"
#include "shell/game_context.h"
#include "shell/game_tools.h"
#include "shell/quorl_game_manager.h"
#include "tests/support/game_fixture.h"

using namespace quorl;

namespace {

class ShellTest : public quorl_test::GameTest {
protected:
    // Gives direct access to the stored values, so a test can check what GameTools wrote, or plant
    // a value that its setters would not write.
    engine::KeyValueStore& store() { return eng().store(); }
};

TEST_F(ShellTest, AFreshRecordHasEveryDefault) {
    EXPECT_TRUE(GameTools::IsOnceOpenGame());
    EXPECT_EQ(GameTools::BestResult(), 0);
    EXPECT_EQ(GameTools::NowLevel(), 1);
    EXPECT_EQ(GameTools::PlayerRank(), 2231);
    EXPECT_EQ(GameTools::PlayerScore(), 0);
    EXPECT_TRUE(GameTools::GetNowLevelUnlock(1));
    EXPECT_FALSE(GameTools::GetNowLevelUnlock(2));
    EXPECT_EQ(GameTools::LevelUnlockValue(2), 0);
}

TEST_F(ShellTest, EachAccessorWritesItsOwnKey) {
    struct Case {
        const char* key;
        void (*set)(int);
        int (*get)();
    };
    // Plain function pointers let one loop check each pair against the key it should use.
    const Case cases[] = {
        {"BestResult", GameTools::SetBestResult, GameTools::BestResult},
        {"NowLevel", GameTools::SetNowLevel, GameTools::NowLevel},
        {"PlayerRank", GameTools::SetPlayerRank, GameTools::PlayerRank},
        {"PlayerScore", GameTools::SetPlayerScore, GameTools::PlayerScore},
    };
    // Each pair gets a different number, 41 to 44. With one shared number, a getter that read
    // another pair's key could still return the right value.
    int value = 41;
    for (const auto& c : cases) {
        c.set(value);
        // The fallback -1 is none of the written values, so a key that was never written shows up
        // as a mismatch.
        EXPECT_EQ(store().get(c.key, -1), value) << c.key;
        EXPECT_EQ(c.get(), value) << c.key;
        ++value;
    }
    GameTools::SetIsOnceOpenGame(false);
    EXPECT_EQ(store().get("IsOnceOpenGame", -1), 0);
    EXPECT_FALSE(GameTools::IsOnceOpenGame());
}

TEST_F(ShellTest, OnlyExactlyOneUnlocksARouteAndRouteOneIsAlwaysOpen) {
    // 2 is stored directly to show that unlocking is a test for exactly 1 and not for any value
    // other than zero.
    store().set("Level2", 2);
    EXPECT_FALSE(GameTools::GetNowLevelUnlock(2));
    store().set("Level1", 0);
    EXPECT_TRUE(GameTools::GetNowLevelUnlock(1));

    GameTools::SetNowLevelUnlock(3);  // there are two routes
    EXPECT_FALSE(store().has("Level3"));
    GameTools::SetNowLevelUnlock(2);
    EXPECT_EQ(store().get("Level2", 0), 1);
    EXPECT_TRUE(GameTools::GetNowLevelUnlock(2));
}

TEST_F(ShellTest, AStoredRouteThatCannotBePlayedPlaysRouteOneAndIsLeftAsStored) {
    struct Case {
        int stored;
        int level2;  // stored under Level2: route 2 is unlocked only by exactly 1
        int played;
    };
    // Played is 2 in just one row, where 2 is stored and Level2 is exactly 1. The others fall back
    // to route 1, including the two ends of the int range.
    const Case cases[] = {{1, 0, 1}, {2, 1, 2},  {2, 0, 1},         {2, 2, 1},        {0, 1, 1},
                          {3, 1, 1}, {-1, 1, 1}, {INT32_MIN, 1, 1}, {INT32_MAX, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " with Level2 " + std::to_string(c.level2));
        GameTools::SetNowLevel(c.stored);
        store().set("Level2", c.level2);
        // Taken after the setup and before PlayRoute, so that the lines read below cannot come
        // from an earlier case.
        const uint64_t logged = eng().log().written();
        EXPECT_EQ(GameTools::PlayRoute(), c.played);
        EXPECT_EQ(GameTools::NowLevel(), c.stored) << "the raw read is unchanged";
        EXPECT_EQ(store().get("NowLevel", 0), c.stored) << "the record is unchanged";
        const auto since = eng().log().linesFrom(logged);
        const bool warned = !since.empty() && since.back().level == engine::LogLevel::Warning &&
                            since.back().text.find(std::to_string(c.stored)) != std::string::npos;
        // Checks both directions: a fallback must warn and name the stored number, and a route
        // that is played as stored must not.
        EXPECT_EQ(warned, c.stored != c.played);
    }
}

TEST_F(ShellTest, WatchedAdsCountUpTowardsAnUnlock) {
    // The second argument is added to the stored count and the new total is returned, giving 1, 2,
    // 3. Without it the call just reads, so the fourth line still sees 3.
    EXPECT_EQ(GameTools::LevelUnlockValue(2, 1), 1);
    EXPECT_EQ(GameTools::LevelUnlockValue(2, 1), 2);
    EXPECT_EQ(GameTools::LevelUnlockValue(2, 1), 3);
    EXPECT_EQ(GameTools::LevelUnlockValue(2), 3);
    EXPECT_EQ(store().get("LevelUnlockValue2", 0), 3);
}

TEST(NamesFile, LinesEndAtLfCrOrCrLf) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> names;
    };
    // A break ends a line, so a final one does not add an empty name, but two in a row keep the
    // blank between them. In the byte-order mark row the escape \xBF stops at Z because Z is not a
    // hexadecimal digit; a name starting with A to F would be swallowed by it.
    const Case cases[] = {
        {"final break", "Ava\nBo\nCy\n", {"Ava", "Bo", "Cy"}},
        {"no final break", "Ava\nBo\nCy", {"Ava", "Bo", "Cy"}},
        {"blank line kept", "Ava\n\nCy\n", {"Ava", "", "Cy"}},
        {"crlf", "Ava\r\nBo\r\n", {"Ava", "Bo"}},
        {"lone cr", "Ava\rBo", {"Ava", "Bo"}},
        {"cr then lf is one break, lf then cr two", "Ava\n\rBo", {"Ava", "", "Bo"}},
        {"byte-order mark dropped", "\xEF\xBB\xBFZoë\n", {"Zoë"}},
        {"empty text", "", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitNames(c.bytes), c.names) << c.what;
}

TEST_F(ShellTest, TheShippedNamesFileHasThreeHundredNonEmptyNames) {
    const auto& names = QuorlGameManager::Instance().RandomNames;
    // 300 is a lower bound, so names may be added. Since splitNames keeps blank lines, a stray one
    // in the file would appear as an empty name and fail the loop below.
    EXPECT_GE(names.size(), 300u);
    for (const auto& n : names) EXPECT_FALSE(n.empty());
}

TEST_F(ShellTest, LanguageSuffix) {
    const std::pair<const char*, const char*> cases[] = {
        {"Chinese", "_cn"}, {"ChineseSimplified", "_cn"}, {"ChineseTraditional", "_cn"},
        {"English", "_en"}, {"Japanese", "_en"},          {"", "_en"},
    };
    for (const auto& [language, suffix] : cases) {
        // Without the reset, Instance() could return the manager made for the previous language,
        // with its old suffix.
        resetSingletons();
        eng().platform().setLanguageName(language);
        EXPECT_EQ(QuorlGameManager::Instance().LanguageImageID, suffix) << language;
    }
}

TEST(BannerArea, HeightFollowsTheScreenWithinBounds) {
    // The rows fit a height of 0.3375 times the screen, held between 112.5 and 202.5. 400 gives
    // 135; 200 would give 67.5 and is raised to 112.5; 600 gives exactly 202.5, and 1920 is held
    // there.
    const std::pair<int, float> cases[] = {{200, 112.5f}, {400, 135.0f}, {600, 202.5f}, {1920, 202.5f}};
    for (const auto& [screen, height] : cases)
        EXPECT_FLOAT_EQ(QuorlGameManager::BannerHeight(screen), height) << screen;
}

TEST_F(ShellTest, StartUpSizesTheBannerAndOpensTheStoreWithTheIdUnchanged) {
    initShell();
    // The next line goes through this pointer, so a missing banner has to end the test here.
    ASSERT_NE(AdsController::Instance().BannerImage.get(), nullptr);
    EXPECT_FLOAT_EQ(AdsController::Instance().BannerImage->rectSize().y, 202.5f);
    QuorlGameManager::Instance().OpenStore("com.example.game");
    ASSERT_EQ(eng().platform().openedUrls().size(), 1u);
    EXPECT_EQ(eng().platform().openedUrls()[0], std::string("https://") + QuorlGameManager::StoreHost +
                                                    "/store/apps/details?id=com.example.game");
}

TEST_F(ShellTest, BindingAnotherEngineForgetsTheSingletonsOfTheFirst) {
    // Both singletons must exist before the other engine is bound, or the Exists checks below
    // would pass without proving anything.
    QuorlGameManager::Instance();
    AudioManager& first = AudioManager::Instance();
    engine::EngineConfig config{};
    config.assets = QUORL_SOURCE_ASSETS;
    config.quietLog = true;
    engine::Engine other(config);
    bindEngine(&other);
    // Exists asks without creating. Calling Instance first would make a new object and hide
    // whether the old one had been forgotten.
    EXPECT_FALSE(QuorlGameManager::Exists());
    EXPECT_FALSE(AudioManager::Exists());
    EXPECT_NE(&AudioManager::Instance(), &first);
    EXPECT_EQ(&AudioManager::Instance().node().scene(), &other.scene());
    bindEngine(&eng());  // back to the fixture's engine, before the other one goes
    // Going back does not bring the first singleton back either: each change of engine starts with
    // none.
    EXPECT_FALSE(AudioManager::Exists());
}

TEST_F(ShellTest, AComponentSingletonIsOneSceneObjectAndIsRemadeAfterDestruction) {
    AudioManager& first = AudioManager::Instance();
    EXPECT_EQ(&AudioManager::Instance(), &first);
    EXPECT_EQ(first.node().name(), "SingletonAudioManager");
    int count = 0;
    // Counts scene roots by name, because two equal addresses from Instance alone would not reveal
    // a leftover second object.
    for (auto* root : scene().roots())
        if (root->name() == "SingletonAudioManager") ++count;
    EXPECT_EQ(count, 1);

    first.node().destroy();
    // A frame is run before the check, so the test does not require destroy() to clear the
    // singleton at once. The reference first must not be used from here on.
    frames(1);
    EXPECT_FALSE(AudioManager::Exists());
    EXPECT_EQ(AudioManager::Instance().node().name(), "SingletonAudioManager");
}

TEST_F(ShellTest, SoundsVaryWithinHalfTheirVarianceEachWay) {
    initShell();
    auto& audio = AudioManager::Instance();
    // Returns a pointer into audio.sounds, or null when the name is missing. The loop takes each
    // sound by reference; with a copy, the pointer would be left dangling.
    auto named = [&](const char* n) -> const Sound* {
        for (const auto& s : audio.sounds)
            if (s.name == n) return &s;
        return nullptr;
    };
    const Sound* kill = named("Kill");
    const Sound* bg = named("BG");
    ASSERT_TRUE(kill && bg);
    for (int i = 0; i < 200; ++i) audio.Play("Kill");
    audio.Play("BG");
    // Plays are returned in the order they were made: indexes 0 to 199 are Kill and 200 is BG.
    const auto played = audio.TakePlayed();
    ASSERT_EQ(played.size(), 201u);
    float lowest = 10, highest = 0;
    for (size_t i = 0; i < 200; ++i) {
        const float v = played[i].volume;
        // The variance is the full width of the range, half on each side. A volume of 1 with a
        // variance of 0.2 may run from 0.9 to 1.1. The 1e-5 allows for float rounding.
        EXPECT_GE(v, kill->volume * (1 - kill->volumeVariance / 2) - 1e-5f);
        EXPECT_LE(v, kill->volume * (1 + kill->volumeVariance / 2) + 1e-5f);
        EXPECT_GE(played[i].pitch, kill->pitch * (1 - kill->pitchVariance / 2) - 1e-5f);
        EXPECT_LE(played[i].pitch, kill->pitch * (1 + kill->pitchVariance / 2) + 1e-5f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // The bounds above would also hold if the volume never changed. 200 plays must therefore
    // spread over more than half the full width, which in the same example is more than 0.1. This
    // needs Kill to have a volume variance above zero.
    EXPECT_GT(highest - lowest, kill->volume * kill->volumeVariance * 0.5f) << "the variance is used";
    // BG is expected at exactly its set volume and pitch, so giving it a variance in the sound
    // list would break these two checks.
    EXPECT_FLOAT_EQ(played[200].volume, bg->volume);
    EXPECT_FLOAT_EQ(played[200].pitch, bg->pitch);
}

TEST_F(ShellTest, SwitchingSoundsOffLeavesTheGamesRandomSequenceAsItWas) {
    initShell();
    auto& audio = AudioManager::Instance();
    // Starts from the same seed each time, plays two sounds and returns the next random number.
    // That number depends on how many draws the plays used, so a Play that skipped its draws while
    // switched off would shift the sequence and change the result.
    auto nextAfterSounds = [&](bool music, bool fx) {
        audio.SetSound(music);
        audio.SetSoundFx(fx);
        eng().random().seed(7);
        audio.Play("Kill");
        audio.Play("BG");
        return eng().random().range(0.0f, 1.0f);
    };
    const float on = nextAfterSounds(true, true);
    EXPECT_EQ(nextAfterSounds(false, false), on);
    EXPECT_EQ(nextAfterSounds(true, false), on);
    EXPECT_EQ(nextAfterSounds(false, true), on);
}

TEST_F(ShellTest, AnUnknownSoundIsAWarningNotACrash) {
    initShell();
    AudioManager::Instance().Play("Nope");
    EXPECT_TRUE(eng().log().contains("Sound: Nope not found!"));
    // The unknown name must not leave an entry among the played sounds either.
    EXPECT_TRUE(AudioManager::Instance().TakePlayed().empty());
}

}  // namespace
