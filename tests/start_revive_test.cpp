// The start screen (Play, and the rewarded spin of three reels that starts the run higher) and the
// revive screen (its real-time countdown, the rewarded revive and the decline), on the shipped
// templates and the simulated ad SDK.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ads/ads_controller.h"
#include "ads/max_sdk.h"
#include "app/field_control.h"
#include "engine/ui/widgets.h"
#include "gameplay/player_script.h"
#include "gameplay/scene_manager.h"
#include "shell/audio_manager.h"
#include "shell/game_tools.h"
#include "shell/quorl_game_manager.h"
#include "tests/support/game_fixture.h"
#include "ui/gam_ui.h"
#include "ui/global_canvas.h"
#include "ui/recur_ui.h"
#include "ui/start_ui.h"

using namespace quorl;

namespace {

// Comes to 86 characters: the eight of "TestKey-" and 78 letters k.
const std::string kTestSdkKey = "TestKey-" + std::string(78, 'k');

/// Runs its callbacks when its node goes active or inactive: shows what else was already done.
class Probe : public engine::Component {
public:
    // Either one may stay empty, and calling an empty std::function throws, so each hook tests its
    // own first. The Play test sets only `enabled` on the HUD's probe and only `disabled` on the
    // start screen's.
    std::function<void()> enabled, disabled;
    void onEnable() override {
        if (enabled) enabled();
    }
    void onDisable() override {
        if (disabled) disabled();
    }
};

// Screens are looked up again on each call, so the helpers keep no pointers between tests. Time
// moves only through frames(), at 60 frames to the second, so frame counts in the tests can be
// read as durations.
class ScreensTest : public quorl_test::GameTest {
protected:
    SceneManager& sm() { return SceneManager::Instance(); }
    PlayerScript& player() { return *sm().playerScript; }
    GlobalCanvas& gc() { return GlobalCanvas::Instance(); }
    StartUI& start() { return *gc().FindUI<StartUI>("StartUI"); }
    // Dereferences what FindUI returns, so the screen must already exist; dieNow() looks for its
    // key in UIGameObjects before calling this.
    RecurUI& revive() { return *gc().FindUI<RecurUI>("RecurUI"); }
    engine::Node& part(UIBase& screen, const std::string& path) {
        engine::Node* n = screen.node().findPath(path);
        EXPECT_NE(n, nullptr) << path;
        return *n;
    }
    engine::RawImage& reel(int k) {
        return *part(start(), "RawImage" + std::to_string(k)).get<engine::RawImage>();
    }
    bool shown(UIBase& screen) { return screen.node().activeSelf(); }
    bool input(UIBase& screen) { return screen.node().get<engine::CanvasGroup>()->inputEnabled(); }
    // The digit is the text on the first child of the same Image node whose fill amount ring()
    // reads.
    std::string label() { return part(revive(), "Image").child(0)->get<engine::Text>()->text(); }
    float ring() { return part(revive(), "Image").get<engine::Image>()->fillAmount(); }
    bool noButShown() { return part(revive(), "NoBut").activeSelf(); }
    float timeScale() { return eng().time().timeScale(); }

    /// Presses and releases at the node's centre through the pointer pipeline (two frames).
    void tap(engine::Node& n) {
        // The pointer takes screen coordinates while the rectangle is in world ones, so the centre
        // (min plus half the size) is converted first. The frame between press and release lets
        // the two be handled in separate frames.
        const auto r = n.worldRect();
        eng().input().pointerDown(eng().platform().worldToScreen(r.min + r.size * 0.5f));
        frames(1);
        eng().input().pointerUp();
        frames(1);
    }
    // Taking the played sounds also empties the list. Tests call this and drop the result just
    // before an action, so that the next call returns what that action played.
    std::vector<std::string> sounds() {
        std::vector<std::string> out;
        for (const auto& p : AudioManager::Instance().TakePlayed()) out.push_back(p.name);
        return out;
    }
    int logCount(const std::string& needle) {
        int n = 0;
        // The comparison adds 0 or 1, so this counts the lines that contain the text, not how
        // often it occurs in them.
        for (const auto& l : eng().log().lines()) n += l.text.find(needle) != std::string::npos;
        return n;
    }
    /// The end screen was asked for: opened, or logged as missing where it does not exist yet.
    bool endScreenAsked() {
        return logCount("未找到该UI界面：EndUI") > 0 || gc().UIGameObjects.count("EndUI") > 0;
    }

    /// The SDK ready and the rewarded placement loaded.
    adsdk::MediationSdk& rewardLoaded() {
        // The order matters: the key is set before the SDK is initialised, and the load is asked
        // for only after frames have passed for it to get ready. The final check confirms that the
        // load arrived.
        auto& sdk = MaxSdk();
        sdk.SetSdkKey(kTestSdkKey);
        sdk.InitializeSdk();
        frames(30);
        AdsController::Instance().LoadAds("reward");
        frames(31);
        EXPECT_TRUE(AdsController::Instance().IsLoaded("reward"));
        return sdk;
    }
    /// Watches the ad on screen to its reward and closes it; the reward runs a frame later.
    void watchToTheEnd(adsdk::MediationSdk& sdk) {
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(sdk.showing());
        // 301 frames are just over five seconds, enough for the reward. The tests that close an ad
        // early stop after 60 frames, one second.
        frames(301);
        sdk.closeShowing();
        frames(1);
    }

    /// A quiet run at `grade` whose player is then eaten; returns once the revive screen is open.
    void dieIn(int grade) {
        startRun(grade);
        quiet();
        frames(2 * 60);  // past the invincibility of a stage's zoom
        dieNow();
    }
    void dieNow() {
        SendCreatureOntoPlayer(SceneManager::TopGrade());
        // Waits up to three frames and stops at the first one that shows the screen. The countdown
        // has then only just begun, which the tests that count ticks from here depend on.
        for (int i = 0; i < 3 && !(gc().UIGameObjects.count("RecurUI") && shown(revive())); ++i) frames(1);
        ASSERT_TRUE(shown(revive()));
    }
};

TEST_F(ScreensTest, PlayStartsTheRunAtGradeOneThenOpensTheHudThenHides) {
    initShell();
    GamUI& hud = *gc().FindUI<GamUI>("GamUI");
    gc().OpenUI("StartUI");
    ASSERT_TRUE(shown(start()));
    std::vector<std::string> steps;
    // The probe fires in the middle of the tap, when the HUD node goes active, so its checks see
    // the state at that moment. After the tap it would be too late to tell which step came first.
    hud.node().add<Probe>().enabled = [&] {
        steps.push_back("hud");
        EXPECT_TRUE(sm().IsPlay && player().Grade() == 1) << "the run starts before the HUD opens";
        EXPECT_TRUE(shown(start())) << "the start screen hides after the HUD opens";
    };
    start().node().add<Probe>().disabled = [&] { steps.push_back("start hidden"); };
    sounds();
    tap(part(start(), "PlayBut"));
    // Comparing the whole list proves the order and also that each step happened just once.
    EXPECT_EQ(steps, (std::vector<std::string>{"hud", "start hidden"}));
    EXPECT_EQ(sounds().front(), "选择");
    EXPECT_EQ(player().Grade(), 1);
    EXPECT_FALSE(input(start()));
    EXPECT_TRUE(shown(hud));
}

TEST_F(ScreensTest, TheReelsStopAtTheDrawnFractionAndTheRunStartsTwoGradesAboveIt) {
    initShell();
    bool someReelsDiffer = false;
    for (int r = 0; r <= 4; ++r) {
        SCOPED_TRACE(r);
        // The previous round left a run going, started by its spin; it is ended before the start
        // screen opens again.
        if (sm().IsPlay) sm().End();
        gc().OpenUI("StartUI");
        EXPECT_FLOAT_EQ(reel(1).uvRect().h, 0.2f) << "a reel shows one fifth of its texture";
        // Seeds tried until the draw is r (each try draws afresh; nothing moves before a frame).
        for (uint32_t seed = 0; start().RewardValue() != r || !start().Spinning(); ++seed) {
            ASSERT_LT(seed, 1000u);
            eng().random().seed(seed);
            // Emptied on every try, so the check after the loop sees the sound of the last draw
            // alone.
            sounds();
            start().RewardGrade();
        }
        EXPECT_EQ(sounds(), (std::vector<std::string>{"Rem"}));
        EXPECT_FALSE(input(start()));
        EXPECT_TRUE(shown(start())) << "the reels spin on the screen";
        std::vector<int> wholes;
        for (int k = 1; k <= 3; ++k) {
            const float y = start().Target(k);
            // A target is whole turns plus the drawn fifth. With r = 3 and a target of 27.6,
            // taking off 0.6 and rounding gives 27 turns.
            const int whole = int(std::lround(double(y) - r / 5.0));
            EXPECT_GE(whole, 20);
            EXPECT_LE(whole, 49);
            // The equality is exact, so the sum is rebuilt in float; the same sum in double could
            // differ in the last bits.
            EXPECT_EQ(y, float(r) / 5.0f + float(whole)) << "reel " << k;
            wholes.push_back(whole);
        }
        // One draw can give all three reels the same turns by chance, so the result is gathered
        // over the five rounds and checked after them.
        someReelsDiffer |= wholes[0] != wholes[1] || wholes[1] != wholes[2];

        int n = 0;
        float shownY[3] = {};
        const auto sharp = QuorlGameManager::Instance().LevelDataInfo.routeDatas[0].RandomSprite;
        // The limit of 600 frames, ten seconds, keeps a spin that never ends from hanging the
        // test; the ASSERT after the loop then reports it.
        while (start().Spinning() && n < 60 * 10) {
            // Read before each frame, so when the loop ends this holds the positions from just
            // before the frame that finished the spin. They are compared with the targets below to
            // show that the reels do not jump at the end.
            for (int k = 1; k <= 3; ++k) shownY[k - 1] = reel(k).uvRect().y;
            frames(1);
            ++n;
            if (n == 1) {
                for (int k = 1; k <= 3; ++k)
                    EXPECT_EQ(reel(k).texture()->path, sharp->path + "_blur")
                        << "a fast reel is blurred, reel " << k;
            }
        }
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(reel(k).texture(), sharp) << "a stopped reel is sharp, reel " << k;
        ASSERT_FALSE(start().Spinning());
        EXPECT_GT(n, 60 * 2) << "the reels ease out over seconds";
        EXPECT_FALSE(shown(start()));
        // A draw of 0 starts the run at grade 2 and a draw of 4 at grade 6.
        EXPECT_EQ(player().Grade(), r + 2);
        EXPECT_TRUE(shown(*gc().FindUI<GamUI>("GamUI")));
        for (int k = 1; k <= 3; ++k) {
            const float y = reel(k).uvRect().y;
            EXPECT_LT(std::abs(double(y) - double(start().Target(k))), 0.001) << "reel " << k;
            // The window shows v from y to y + 0.2 (v up): section r from the bottom, grade r + 2.
            const double fraction = y - std::floor(y + 0.01);
            // For y = 27.6 the fraction is 0.6, which gives section 3 and so grade 5. The 0.01
            // added inside the floor covers a reel resting just short of a whole turn: 26.9995
            // gives -0.0005 and rounds to section 0, where a plain floor would give 0.9995 and
            // section 5.
            EXPECT_EQ(int(std::lround(fraction * 5)), player().Grade() - 2) << "reel " << k;
            EXPECT_LT(std::abs(double(shownY[k - 1]) - double(start().Target(k))), 0.01)
                << "the last frame drawn already shows the stopped reel " << k;
        }
    }
    EXPECT_TRUE(someReelsDiffer) << "each reel draws its own turns";
}

TEST_F(ScreensTest, WhileTheReelsSpinTheButtonsDoNothing) {
    initShell();
    gc().OpenUI("StartUI");
    // Called directly, this starts the spin without an ad. The sounds are emptied next, so the
    // spin's own sound is not taken for a button's.
    start().RewardGrade();
    sounds();
    tap(part(start(), "PlayBut"));
    tap(part(start(), "AdsBut"));
    EXPECT_FALSE(sm().IsPlay);
    // The ad button makes its sound even when no ad is loaded, so silence shows that the taps did
    // not reach the buttons' actions.
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(start().Spinning());
}

TEST_F(ScreensTest, TheReelsShowTheChosenRoutesTexture) {
    initShell();
    const auto& routes = QuorlGameManager::Instance().LevelDataInfo.routeDatas;
    // A stored route that cannot be played shows route 1's reels, as its run plays route 1.
    eng().store().set("Level2", 1);
    // Each pair is the stored route and the route whose reels should show. Routes count from 1 and
    // routeDatas from 0, hence the route - 1 below.
    for (auto [stored, route] : {std::pair{1, 1}, {2, 2}, {7, 1}, {0, 1}}) {
        GameTools::SetNowLevel(stored);
        gc().OpenUI("StartUI");
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(reel(k).texture(), routes[size_t(route - 1)].RandomSprite) << stored << " reel " << k;
            EXPECT_GE(reel(k).uvRect().y, 0.0f);
            EXPECT_LE(reel(k).uvRect().y, 1.0f);
        }
    }
    // If both routes shared one texture, the checks above could not tell them apart.
    EXPECT_NE(routes[0].RandomSprite, routes[1].RandomSprite);
}

TEST_F(ScreensTest, TheSpinNeedsTheRewardEarned) {
    initShell();
    gc().OpenUI("StartUI");
    sounds();
    tap(part(start(), "AdsBut"));  // no ad loaded: only the sound
    EXPECT_EQ(sounds(), (std::vector<std::string>{"选择"}));
    EXPECT_FALSE(start().Spinning());
    EXPECT_TRUE(input(start()));

    auto& sdk = rewardLoaded();
    tap(part(start(), "AdsBut"));
    ASSERT_TRUE(sdk.showing());
    frames(60);
    sdk.closeShowing();  // closed before the reward
    frames(40);
    EXPECT_FALSE(start().Spinning());
    EXPECT_TRUE(input(start()));

    // A rewarded ad is ready again 40 frames after the early close, without another LoadAds call
    // from the test.
    ASSERT_TRUE(AdsController::Instance().IsLoaded("reward"));
    tap(part(start(), "AdsBut"));
    watchToTheEnd(sdk);
    EXPECT_TRUE(start().Spinning());
    EXPECT_FALSE(input(start()));
}

// The streak reads "1 KILL", then "2 KILLS", in the record's language.
TEST_F(ScreensTest, TheKillStreakSaysKillForOneAndKillsForMore) {
    startRun(1);
    quiet();
    GamUI& hud = *gc().FindUI<GamUI>("GamUI");
    // A lambda rather than a stored value, because the picture changes as the streak grows from
    // one to three.
    auto caption = [&] { return part(hud, "Kill/Caption").get<engine::Image>()->picture()->path; };
    hud.PlayKill();
    EXPECT_EQ(part(hud, "Kill/Count").get<engine::Text>()->text(), "1");
    EXPECT_EQ(caption(), "Art/UI/Text/kill" + eng().resources().localisedSuffix());
    hud.PlayKill();
    hud.PlayKill();
    EXPECT_EQ(caption(), "Art/UI/Text/kills" + eng().resources().localisedSuffix());
}

TEST_F(ScreensTest, TheReviveScreenFreezesThePlayAndCountsDownInTenthsOfRealSeconds) {
    startRun(1);
    quiet();
    frames(2 * 60);
    GamUI& hud = *gc().FindUI<GamUI>("GamUI");
    // Starts a streak of one, so that the fall to zero at the death can be seen.
    hud.PlayKill();
    sounds();
    dieNow();
    EXPECT_EQ(label(), "5");
    EXPECT_FLOAT_EQ(ring(), 1);
    EXPECT_FALSE(noButShown());
    EXPECT_EQ(timeScale(), 0);
    EXPECT_EQ(hud.Kills(), 0) << "the HUD's streak and boosts end";
    EXPECT_TRUE(eng().routines().isRunning(revive(), "UpdataTime"));

    struct Tick {
        int tick;
        const char* label;
        bool noBut;
    };
    // The rows sit on both sides of each change. The label is the whole part of the seconds left:
    // tick 10 leaves 4.0 and shows 4, tick 11 leaves 3.9 and shows 3. The decline button appears
    // with that change to 3.
    const Tick ticks[] = {{1, "4", false}, {10, "4", false}, {11, "3", true},
                          {20, "3", true}, {21, "2", true},  {31, "1", true},
                          {40, "1", true}, {41, "0", true},  {50, "0", true}};
    int done = 0;
    for (const Tick& t : ticks) {
        // The ticks in the table are absolute, so only the difference is run: from tick 1 to tick
        // 10 that is 54 frames.
        frames(6 * (t.tick - done));  // one tick every 0.1 s: six frames
        done = t.tick;
        EXPECT_EQ(label(), t.label) << "tick " << t.tick;
        EXPECT_EQ(noButShown(), t.noBut) << "tick " << t.tick;
        EXPECT_NEAR(ring(), (50 - t.tick) / 50.0f, 1e-5) << "tick " << t.tick;
        EXPECT_EQ(timeScale(), 0);
    }
    EXPECT_TRUE(shown(revive()));
    EXPECT_FALSE(endScreenAsked());
    const double gameBefore = eng().time().gameSeconds();
    // Tick 50 leaves exactly zero and the screen stays open, because it declines only below zero.
    // These five frames end one short of tick 51.
    frames(5);
    EXPECT_TRUE(shown(revive())) << "not yet at 5.1 s";
    EXPECT_EQ(eng().time().gameSeconds(), gameBefore) << "the field stays frozen";
    frames(1);  // the fifty-first tick: just below zero, nobody asked for the ad
    EXPECT_FALSE(shown(revive()));
    EXPECT_EQ(timeScale(), 1);
    EXPECT_FALSE(sm().IsPlay);
    EXPECT_TRUE(endScreenAsked());
    // The whole list is compared: one sound from being eaten and one from the countdown declining
    // by itself.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"被吃", "选择"}));
    EXPECT_FALSE(eng().routines().isRunning(revive(), "UpdataTime"));
}

TEST_F(ScreensTest, ReviveWithoutAnAdWaitsAtTheEndOfTheCountdownUntilDeclined) {
    dieIn(1);
    sounds();
    tap(part(revive(), "ResurrectionBut"));
    EXPECT_TRUE(revive().AdAsked());
    EXPECT_EQ(sounds(), (std::vector<std::string>{"选择"}));
    // 360 frames go well past the 306 (51 ticks) after which an unanswered countdown declines.
    frames(6 * 60);
    EXPECT_LT(revive().Remaining(), 0);
    EXPECT_TRUE(shown(revive())) << "the countdown ran out without declining";
    EXPECT_EQ(timeScale(), 0);
    EXPECT_TRUE(sm().IsPlay);
    EXPECT_TRUE(noButShown());
    tap(part(revive(), "NoBut"));
    EXPECT_FALSE(shown(revive()));
    EXPECT_FALSE(sm().IsPlay);
    EXPECT_EQ(timeScale(), 1);
    EXPECT_TRUE(endScreenAsked());
}

TEST_F(ScreensTest, AWatchedReviveAdBringsThePlayerBackAndTheNextDeathStartsAfresh) {
    initShell();
    auto& sdk = rewardLoaded();
    dieIn(1);
    // Twenty ticks in, the label, the ring and the decline button have all changed, so the checks
    // after the second death show that each was reset.
    frames(6 * 20);  // two seconds into the countdown
    tap(part(revive(), "ResurrectionBut"));
    watchToTheEnd(sdk);
    EXPECT_FALSE(shown(revive()));
    EXPECT_FALSE(eng().routines().isRunning(revive(), "UpdataTime"));
    EXPECT_TRUE(player().IsPlay);
    EXPECT_EQ(player().Hp(), 3);
    EXPECT_TRUE(player().IsInvincible());
    EXPECT_EQ(timeScale(), 1) << "the closed ad gave the time back";
    EXPECT_TRUE(sm().IsPlay);
    EXPECT_FALSE(endScreenAsked());

    frames(2 * 60);
    // The revive made the player invincible, and the next death needs that to be over.
    ASSERT_FALSE(player().IsInvincible());
    dieNow();
    EXPECT_EQ(label(), "5");
    EXPECT_FLOAT_EQ(ring(), 1);
    EXPECT_FALSE(noButShown());
    EXPECT_FALSE(revive().AdAsked());
    // The full 51 ticks. The screen closes by itself only if the earlier request for an ad was
    // forgotten; otherwise it would wait at zero.
    frames(6 * 51);
    EXPECT_FALSE(shown(revive())) << "declined by its own countdown again";
    EXPECT_TRUE(endScreenAsked());
}

TEST_F(ScreensTest, AReviveAdClosedEarlyLeavesThePlayRunningAndNoButStillDeclines) {
    initShell();
    auto& sdk = rewardLoaded();
    dieIn(1);
    tap(part(revive(), "ResurrectionBut"));
    ASSERT_TRUE(sdk.showing());
    frames(60);
    sdk.closeShowing();
    frames(1);
    // Closing the ad sets the time scale back to 1 even without a reward, although the revive
    // screen had frozen it.
    EXPECT_EQ(timeScale(), 1);
    EXPECT_TRUE(shown(revive()));
    EXPECT_FALSE(player().IsPlay);
    const double game = eng().time().gameSeconds();
    frames(6 * 60);
    // Six seconds of frames at normal speed give about six game seconds; asking for more than five
    // leaves a margin.
    EXPECT_GT(eng().time().gameSeconds(), game + 5) << "the field runs on behind the screen";
    EXPECT_TRUE(shown(revive())) << "the countdown ended without declining";
    tap(part(revive(), "NoBut"));
    EXPECT_FALSE(shown(revive()));
    EXPECT_FALSE(sm().IsPlay);
    EXPECT_TRUE(endScreenAsked());
}

TEST_F(ScreensTest, OpeningAgainWhileCountingRestartsOneCountdown) {
    dieIn(1);
    tap(part(revive(), "ResurrectionBut"));  // no ad: waits
    frames(6 * 20);
    // Opened while already on screen with its countdown part way and the ad asked for, so both
    // must start over.
    gc().OpenUI("RecurUI");
    EXPECT_EQ(label(), "5");
    EXPECT_FALSE(revive().AdAsked());
    EXPECT_FALSE(noButShown());
    frames(6 * 10);
    // Ten ticks of one countdown leave 4.0 seconds. Two running together would take off twenty
    // ticks and show 3.
    EXPECT_EQ(label(), "4") << "one countdown, not two";
    // With the ten ticks above this makes 51, when the restarted countdown declines.
    frames(6 * 41);
    EXPECT_FALSE(shown(revive()));
    EXPECT_TRUE(endScreenAsked());
}

}  // namespace
