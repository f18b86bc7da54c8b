// The boot screen, the main menu with its route panel, and a run started directly over them, on
// the shipped assets with the simulated ad SDK, driven frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "ads/ads_center.h"
#include "ads/ads_controller.h"
#include "ads/max_sdk.h"
#include "ads/settings.h"
#include "app/field_control.h"
#include "engine/ui/armature.h"
#include "engine/ui/widgets.h"
#include "gameplay/player_script.h"
#include "gameplay/scene_manager.h"
#include "shell/audio_manager.h"
#include "shell/game_tools.h"
#include "shell/quorl_game_manager.h"
#include "tests/support/game_fixture.h"
#include "ui/boot_screen_ui.h"
#include "ui/global_canvas.h"
#include "ui/main_menu_ui.h"

using namespace quorl;

namespace {

// A key of the form the SDK accepts.
const std::string kTestSdkKey = "TestKey-" + std::string(78, 'k');

class MenuTest : public quorl_test::GameTest {
protected:
    MenuTest() {
        Settings s;
        s.setSdkKey(kTestSdkKey);
        BindGameSettings(s);
    }
    ~MenuTest() override { BindGameSettings(Settings{}); }

    GlobalCanvas& gc() { return GlobalCanvas::Instance(); }
    float mask() { return gc().MaskCanvasGroup->alpha(); }
    BootScreenUI& boot() { return *gc().FindUI<BootScreenUI>("BootScreenUI"); }
    MainMenuUI& menu() { return *gc().FindUI<MainMenuUI>("MainMenuUI"); }
    bool menuShown() {
        auto it = gc().UIGameObjects.find("MainMenuUI");
        return it != gc().UIGameObjects.end() && it->second->node().activeSelf();
    }
    /// Launches and runs until the menu is open and the mask clear (the boot takes 3.3 s, the
    /// fade-in 0.3 s more); the SDK is ready and a rewarded ad loaded by then.
    void toMenu() {
        launch();
        frames(60 * 4);
        ASSERT_TRUE(menuShown());
        ASSERT_TRUE(AdsController::Instance().IsLoaded("reward"));
    }
    engine::Node& at(const std::string& path) {
        engine::Node* n = scene().findPath(path);
        if (!n) throw std::runtime_error("no node " + path);
        return *n;
    }
    engine::Toggle& route(int index) {
        return *at("MainMenuUI/ChooseLevel/Toggles/#" + std::to_string(index)).get<engine::Toggle>();
    }
    engine::Text& progress() { return *at("MainMenuUI/ChooseLevel/Toggles/#1/Text").get<engine::Text>(); }
    std::string badge() {
        auto* a = at("MainMenuUI/ChooseLevel/Toggles/#1/Anim").get<engine::Armature>();
        return a->playing() ? a->animation() : "";
    }
    const RouteData& routeData(int index) {
        return QuorlGameManager::Instance().LevelDataInfo.routeDatas.at(size_t(index));
    }
    const std::shared_ptr<const engine::Picture>& background() {
        return at("MainMenuUI/BG").get<engine::Image>()->picture();
    }
    /// A press and release at the node's centre through the pointer pipeline.
    void click(const std::string& path) {
        const auto r = at(path).worldRect();
        eng().input().pointerDown(eng().platform().worldToScreen(r.min + r.size * 0.5f));
        frames(1);
        eng().input().pointerUp();
        frames(1);
    }
    /// Watches the rewarded ad on screen to its end and closes it; the reward arrives.
    void watchAd() {
        ASSERT_TRUE(MaxSdk().showing());
        frames(60 * 5 + 1);
        MaxSdk().closeShowing();
        frames(60);  // the next ad loads meanwhile
    }
    int logCount(const std::string& line) {
        const auto lines = eng().log().lines();
        return int(std::count_if(lines.begin(), lines.end(), [&](const auto& l) { return l.text == line; }));
    }
    bool played(const std::vector<AudioManager::Played>& plays, const std::string& name) {
        return std::any_of(plays.begin(), plays.end(), [&](const auto& p) { return p.name == name; });
    }
    engine::SourceState music() {
        for (const auto& s : AudioManager::Instance().sounds)
            if (s.name == "BG") return s.source->state();
        throw std::runtime_error("no BG");
    }
    bool effectPlays() {
        AudioManager::Instance().TakePlayed();
        AudioManager::Instance().Play("Kill");
        return played(AudioManager::Instance().TakePlayed(), "Kill");
    }
    /// Whether a meal vibrates the device, in a quiet run at grade 2.
    bool mealVibrates() {
        startRun(2);
        QuietField();
        eng().platform().takeHaptics();
        SendCreatureOntoPlayer(1);
        frames(2);
        const auto h = eng().platform().takeHaptics();
        return std::find(h.begin(), h.end(), "vibrate") != h.end();
    }
};

TEST_F(MenuTest, TheBootFillsItsBarOverThreeSecondsAndOpensTheMenuUnderTheOpaqueMask) {
    launch();
    EXPECT_EQ(gc().UIGameObjects.count("MainMenuUI"), 0u);
    frames(90);
    EXPECT_NEAR(boot()._slider->fillAmount(), 0.5f, 0.02f);
    EXPECT_TRUE(boot().node().activeSelf());
    frames(90);
    EXPECT_FLOAT_EQ(boot()._slider->fillAmount(), 1.0f);
    EXPECT_FALSE(menuShown());
    int frame = 0;
    while (!menuShown() && frame < 60) {
        frames(1);
        ++frame;
    }
    ASSERT_TRUE(menuShown());
    EXPECT_NEAR(frame, 18, 2) << "the mask takes 0.3 s to cover the screen";
    EXPECT_GT(mask(), 0.9f) << "the menu is opened while the mask hides it";
    EXPECT_FALSE(boot().node().activeSelf());
    EXPECT_TRUE(boot().Finished());
    EXPECT_NE(SceneManager::Instance().SceneTransform, nullptr) << "the play field is prepared";
    frames(19);
    EXPECT_FLOAT_EQ(mask(), 0.0f);
    EXPECT_FALSE(SceneManager::Instance().IsPlay) << "no run starts by itself";
}

// Each launch on an engine of its own: the player record says whether the game was opened before.
struct LaunchCase {
    bool openedBefore;
    float probability;  // of the interstitial, in force
    int asked, reached;
};

class LaunchAdsTest : public MenuTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchAdsTest, OnlyALaterLaunchAsksForTheInterstitialOnceTheMenuIsOpen) {
    const LaunchCase c = GetParam();
    if (c.openedBefore) GameTools::SetIsOnceOpenGame(false);
    launch();
    // The start-up's first read of the remote configuration, on a worker, replaces the one in
    // force: this test's own goes in after it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!eng().log().contains("收到数据 advertisement") && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    RemoteConfigJson config;
    config.remoteConfigDatas = {{"interstitial", c.probability, c.probability}};
    QuorlGameManager::Instance().AdvertisementData.CurrendRemoteComfigJson.store(std::move(config));
    while (!menuShown()) {
        EXPECT_EQ(logCount("PlayAds:interstitial"), 0) << "nothing is asked before the menu opens";
        frames(1);
    }
    frames(60);
    EXPECT_EQ(logCount("PlayAds:interstitial"), c.asked);
    EXPECT_EQ(logCount("interstitial"), c.reached) << "the show probability decides";
    EXPECT_FALSE(GameTools::IsOnceOpenGame());
}

INSTANTIATE_TEST_SUITE_P(Launches, LaunchAdsTest,
                         ::testing::Values(LaunchCase{false, 1, 0, 0}, LaunchCase{true, 1, 1, 1},
                                           LaunchCase{true, 0, 1, 0}));

class DebuggerTest : public MenuTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DebuggerTest, OpensWhenTheSdkIsReadyInADevelopmentBuildOnly) {
    const bool dev = GetParam();
    eng().platform().setDevelopmentBuild(dev);
    launch();
    // The key reached the SDK before it was asked to initialise, or it would never be ready.
    for (int i = 0; i < 60 && !MaxSdk().IsInitialized(); ++i) {
        EXPECT_FALSE(MaxSdk().DebuggerShowing());
        frames(1);
    }
    ASSERT_TRUE(MaxSdk().IsInitialized());
    frames(1);  // the ready event arrives through the main-thread queue
    EXPECT_EQ(MaxSdk().DebuggerShowing(), dev);
    if (dev) MaxSdk().CloseMediationDebugger();
    frames(60 * 4);
    EXPECT_EQ(MaxSdk().DebuggerShowing(), false);
    EXPECT_TRUE(menuShown());
}

INSTANTIATE_TEST_SUITE_P(Builds, DebuggerTest, ::testing::Values(false, true));

TEST_F(MenuTest, AFreshInstallShowsRouteOneAndTheLockedRouteTwo) {
    toMenu();
    EXPECT_TRUE(route(0).isOn());
    EXPECT_FALSE(route(1).isOn());
    EXPECT_EQ(GameTools::NowLevel(), 1);
    EXPECT_EQ(background(), routeData(0).PlayBG);
    EXPECT_TRUE(at("MainMenuUI/Anim1").activeSelf());
    EXPECT_FALSE(at("MainMenuUI/Anim2").activeSelf());
    EXPECT_EQ(at("MainMenuUI/ChooseLevel/Toggles/#1").get<engine::Image>()->picture(),
              routeData(1).RouteSpriteT);
    EXPECT_NE(route(0).group(), nullptr);
    EXPECT_EQ(route(1).group(), nullptr);
    EXPECT_FALSE(at("MainMenuUI/ChooseLevel").activeSelf());
    click("MainMenuUI/ChooseBut");
    EXPECT_TRUE(at("MainMenuUI/ChooseLevel").activeSelf());
    EXPECT_EQ(progress().text(), "(0/3)");
    EXPECT_TRUE(progress().node().activeSelf());
    EXPECT_EQ(badge(), "hei");
    click("MainMenuUI/ChooseLevel/CloseBut");
    EXPECT_FALSE(at("MainMenuUI/ChooseLevel").activeSelf());
}

TEST_F(MenuTest, ThreeWatchedAdsUnlockRouteTwoWithoutChoosingIt) {
    toMenu();
    click("MainMenuUI/ChooseBut");
    const char* labels[] = {"(1/3)", "(2/3)"};
    for (const char* label : labels) {
        click("MainMenuUI/ChooseLevel/Toggles/#1");
        EXPECT_FALSE(route(1).isOn()) << "a locked route never stays selected";
        watchAd();
        EXPECT_EQ(progress().text(), label);
        EXPECT_TRUE(progress().node().activeSelf());
        EXPECT_EQ(route(1).group(), nullptr);
        EXPECT_FALSE(GameTools::GetNowLevelUnlock(2));
    }
    click("MainMenuUI/ChooseLevel/Toggles/#1");
    watchAd();
    EXPECT_EQ(GameTools::LevelUnlockValue(2), 3);
    EXPECT_TRUE(GameTools::GetNowLevelUnlock(2));
    EXPECT_FALSE(progress().node().activeSelf());
    EXPECT_EQ(badge(), "newAnimation");
    EXPECT_NE(route(1).group(), nullptr);
    EXPECT_FALSE(route(1).isOn()) << "unlocked, not chosen";
    EXPECT_TRUE(route(0).isOn());
    EXPECT_EQ(GameTools::NowLevel(), 1);

    // Now a plain choice in the group: no ad, route 2 applied.
    click("MainMenuUI/ChooseLevel/Toggles/#1");
    EXPECT_FALSE(MaxSdk().showing());
    EXPECT_TRUE(route(1).isOn());
    EXPECT_FALSE(route(0).isOn());
    EXPECT_EQ(GameTools::NowLevel(), 2);
    EXPECT_EQ(background(), routeData(1).PlayBG);
    EXPECT_TRUE(at("MainMenuUI/Anim2").activeSelf());
    EXPECT_FALSE(at("MainMenuUI/Anim1").activeSelf());
}

TEST_F(MenuTest, APressWithNoAdLoadedOrAnAdClosedEarlyCountsNothing) {
    toMenu();
    click("MainMenuUI/ChooseBut");
    click("MainMenuUI/ChooseLevel/Toggles/#1");
    ASSERT_TRUE(MaxSdk().showing());
    frames(60);
    MaxSdk().closeShowing();  // before the reward
    frames(2);
    EXPECT_FALSE(AdsController::Instance().IsLoaded("reward")) << "the next one is still loading";
    click("MainMenuUI/ChooseLevel/Toggles/#1");
    EXPECT_FALSE(MaxSdk().showing());
    EXPECT_FALSE(route(1).isOn());
    frames(60);
    EXPECT_EQ(progress().text(), "(0/3)");
    EXPECT_EQ(GameTools::LevelUnlockValue(2), 0);
}

TEST_F(MenuTest, AStoredUnlockedRouteTwoIsAppliedAtSetUp) {
    eng().store().set("Level2", 1);
    GameTools::SetNowLevel(2);
    toMenu();
    EXPECT_TRUE(route(1).isOn());
    EXPECT_FALSE(route(0).isOn());
    EXPECT_NE(route(1).group(), nullptr);
    EXPECT_EQ(GameTools::NowLevel(), 2);
    EXPECT_EQ(background(), routeData(1).PlayBG);
    EXPECT_TRUE(at("MainMenuUI/Anim2").activeSelf());
    EXPECT_FALSE(at("MainMenuUI/Anim1").activeSelf());
    click("MainMenuUI/ChooseBut");
    EXPECT_EQ(badge(), "newAnimation");
    EXPECT_FALSE(progress().node().activeSelf());
}

// A stored route 2 that was never unlocked (a changed record) is not played: the menu shows
// route 1, asks for no ad, and warns as for any route that cannot be played.
TEST_F(MenuTest, AStoredLockedRouteTwoShowsRouteOneAndAsksForNoAd) {
    GameTools::SetNowLevel(2);
    toMenu();
    EXPECT_TRUE(route(0).isOn());
    EXPECT_FALSE(route(1).isOn());
    EXPECT_EQ(background(), routeData(0).PlayBG);
    EXPECT_FALSE(MaxSdk().showing());
    EXPECT_FALSE(AdsCenter::Instance().RewardEvemt) << "no reward was asked for";
    EXPECT_TRUE(eng().log().contains("NowLevel 2 is not a playable route"));
    EXPECT_FALSE(GameTools::GetNowLevelUnlock(2));
}

TEST_F(MenuTest, ARouteUnlockedByARunKeepsAskingForAdsUntilTheMenuIsSetUpAgain) {
    toMenu();
    // A run of route 1 finished at the top grade while the menu is set up.
    const int top = SceneManager::TopGrade();
    startRun(top);
    QuietField();
    PlayerScript& player = *SceneManager::Instance().playerScript;
    player.ex = SceneManager::Instance().GetObjData(top).exUpperLimit;
    SendCreatureOntoPlayer(1);
    frames(2);
    ASSERT_FALSE(SceneManager::Instance().IsPlay);
    ASSERT_TRUE(GameTools::GetNowLevelUnlock(2));
    if (MaxSdk().showing()) MaxSdk().closeShowing();  // the HUD's progress milestone asked for one
    frames(60);

    gc().OpenUI("MainMenuUI");
    click("MainMenuUI/ChooseBut");
    EXPECT_EQ(route(1).group(), nullptr);
    click("MainMenuUI/ChooseLevel/Toggles/#1");
    EXPECT_FALSE(route(1).isOn());
    EXPECT_TRUE(MaxSdk().showing()) << "still wired to the ad";
    watchAd();
    EXPECT_EQ(GameTools::LevelUnlockValue(2), 1);
    EXPECT_EQ(progress().text(), "(1/3)");
    EXPECT_TRUE(route(0).isOn());
}

TEST_F(MenuTest, PlayLeadsToTheStartScreenWithoutASoundOfItsOwn) {
    toMenu();
    AudioManager::Instance().TakePlayed();
    click("MainMenuUI/PlayBut");
    EXPECT_TRUE(AudioManager::Instance().TakePlayed().empty());
    EXPECT_FALSE(menuShown());
    if (auto it = gc().UIGameObjects.find("StartUI"); it != gc().UIGameObjects.end()) {
        EXPECT_TRUE(it->second->node().activeSelf());
    } else {
        EXPECT_EQ(logCount("未找到该UI界面：StartUI"), 1);
    }
}

TEST_F(MenuTest, TheMenuMusicStartsWhenTheMenuIsSetUpAndLoops) {
    launch();
    frames(60 * 3);
    EXPECT_FALSE(played(AudioManager::Instance().TakePlayed(), "BG")) << "the boot is silent";
    frames(60);
    ASSERT_TRUE(menuShown());
    EXPECT_TRUE(played(AudioManager::Instance().TakePlayed(), "BG"));
}

TEST_F(MenuTest, ARunStartedDuringTheBootCutsItShortWithNothingPlayed) {
    launch();
    frames(60);
    const float fill = boot()._slider->fillAmount();
    eng().time().setTimeScale(0.5f);
    startRun(2);
    EXPECT_FALSE(boot().node().activeSelf());
    EXPECT_TRUE(boot().Finished());
    EXPECT_FLOAT_EQ(mask(), 0.0f);
    EXPECT_EQ(eng().time().timeScale(), 1.0f);
    EXPECT_EQ(gc().UIGameObjects.count("MainMenuUI"), 1u) << "the menu is set up";
    EXPECT_FALSE(menuShown());
    EXPECT_TRUE(SceneManager::Instance().IsPlay);
    EXPECT_EQ(SceneManager::Instance().playerScript->Grade(), 2);
    EXPECT_TRUE(gc().FindUI<UIBase>("GamUI")->node().activeSelf());
    frames(60 * 5);
    EXPECT_FLOAT_EQ(boot()._slider->fillAmount(), fill) << "the bar's tween was stopped";
    EXPECT_FALSE(menuShown()) << "the boot's close never runs";
    EXPECT_FLOAT_EQ(mask(), 0.0f);
    EXPECT_TRUE(GameTools::IsOnceOpenGame()) << "left as it is";
    EXPECT_EQ(logCount("PlayAds:interstitial"), 0);
}

TEST_F(MenuTest, ARunStartedOverOpenScreensHidesThemAndStopsTheirTimers) {
    toMenu();
    // Each timer a screen keeps by name, on the open menu; none may fire once the run has started.
    MainMenuUI& m = menu();
    int fired = 0;
    eng().routines().invoke(m, "RankShow", 1, [&] { ++fired; });
    eng().routines().invoke(m, "Close", 1, [&] { ++fired; });
    eng().routines().start(m, "UpdataTime", [](int& n) -> engine::Routine {
        co_await engine::WaitReal{1};
        ++n;
    }(fired));
    eng().time().setTimeScale(0);
    startRun(1);
    EXPECT_FALSE(menuShown());
    EXPECT_FALSE(m.node().get<engine::CanvasGroup>()->inputEnabled());
    EXPECT_EQ(eng().time().timeScale(), 1.0f);
    EXPECT_TRUE(gc().FindUI<UIBase>("GamUI")->node().activeSelf());
    frames(60 * 2);
    EXPECT_EQ(fired, 0);
    // And a second start over a run in progress begins afresh.
    startRun(3);
    EXPECT_EQ(SceneManager::Instance().playerScript->Grade(), 3);
    EXPECT_TRUE(SceneManager::Instance().IsPlay);
}

// A screen's timers stop on a direct start whatever their names, so a timer added to a screen later
// needs no list kept elsewhere; and each loaded screen reports its state under its own key.
TEST_F(MenuTest, ARunStartedDirectlyStopsEveryTimerOfEveryScreen) {
    toMenu();
    MainMenuUI& m = menu();
    int fired = 0;
    eng().routines().invoke(m, "SomeNewTimer", 1, [&] { ++fired; });
    startRun(1);
    frames(60 * 2);
    EXPECT_EQ(fired, 0);
    std::vector<std::string> keys;
    for (const auto& [key, value] : gc().ScreenStates()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"boot", "hud", "menu"}));
}

// The settings panel's switches: each is stored at once and takes effect at once.
TEST_F(MenuTest, EachSettingsSwitchIsStoredAndTakesEffect) {
    struct Case {
        const char* toggle;
        const char* key;
        std::function<bool()> on;  // the switch's effect is there
    };
    const Case cases[] = {
        {"Music", "Music", [&] { return music() == engine::SourceState::Playing; }},
        {"Sound", "SoundFx", [&] { return effectPlays(); }},
        {"Vibration", "Vibration", [&] { return VibrateController::Instance().Vibrate; }},
    };
    toMenu();
    click("MainMenuUI/SettingsBut");
    ASSERT_TRUE(at("MainMenuUI/Settings").activeSelf());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toggle);
        const std::string path = std::string("MainMenuUI/Settings/") + c.toggle;
        EXPECT_TRUE(at(path).get<engine::Toggle>()->isOn());
        EXPECT_TRUE(c.on());
        click(path);
        EXPECT_EQ(eng().store().get(c.key, -1), 0);
        EXPECT_FALSE(c.on());
        click(path);
        EXPECT_EQ(eng().store().get(c.key, -1), 1);
        EXPECT_TRUE(c.on());
    }
    // Music off pauses only the music; sound off leaves the music playing.
    click("MainMenuUI/Settings/Music");
    EXPECT_EQ(music(), engine::SourceState::Paused);
    EXPECT_TRUE(effectPlays());
    click("MainMenuUI/Settings/Music");
    click("MainMenuUI/Settings/Sound");
    EXPECT_EQ(music(), engine::SourceState::Playing);
    click("MainMenuUI/Settings/CloseBut");
    EXPECT_FALSE(at("MainMenuUI/Settings").activeSelf());
}

TEST_F(MenuTest, StoredSwitchesApplyAtStartUpBeforeTheMenuMusic) {
    for (const char* key : {"Music", "SoundFx", "Vibration"}) eng().store().set(key, 0);
    toMenu();
    EXPECT_FALSE(played(AudioManager::Instance().TakePlayed(), "BG"));
    EXPECT_NE(music(), engine::SourceState::Playing);
    EXPECT_FALSE(effectPlays());
    EXPECT_FALSE(VibrateController::Instance().Vibrate);
    click("MainMenuUI/SettingsBut");
    for (const char* toggle : {"Music", "Sound", "Vibration"})
        EXPECT_FALSE(at(std::string("MainMenuUI/Settings/") + toggle).get<engine::Toggle>()->isOn())
            << toggle;
    click("MainMenuUI/Settings/Music");
    EXPECT_EQ(music(), engine::SourceState::Playing) << "switched on, the menu music starts";
}

TEST_F(MenuTest, VibrationOffSilencesTheMealsVibrationToo) {
    initShell();
    EXPECT_TRUE(mealVibrates());
    VibrateController::Instance().SetVibrate(false);
    EXPECT_FALSE(mealVibrates());
}

}  // namespace
