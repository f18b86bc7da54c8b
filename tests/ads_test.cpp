// The ad controller, the three waterfalls with placeholders around the live unit, the reward
// facade and the simulated mediation SDK, driven frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include <SDL.h>
#include <SDL_ttf.h>

#include "ads/ads_boot.h"
#include "ads/ads_center.h"
#include "ads/ads_controller.h"
#include "ads/fire_base_analytics_provider.h"
#include "ads/max_adapters.h"
#include "ads/max_sdk.h"
#include "ads/remote_config_manager.h"
#include "ads/sdk/ad_overlay.h"
#include "ads/settings.h"
#include "engine/render/text_renderer.h"
#include "engine/ui/widgets.h"
#include "shell/quorl_game_manager.h"
#include "tests/support/game_fixture.h"

using namespace quorl;

namespace {

// A key of the form the SDK accepts (the game's comes from its settings).
const std::string kTestSdkKey = "TestKey-" + std::string(78, 'k');

class AdsTest : public quorl_test::GameTest {
protected:
    /// The game's start-up without its screens; its remote configuration fetch starts too.
    void initShell() {
        GameTest::initShell();
        shellStarted_ = true;
    }
    /// The SDK initialised with the placeholder key and ready.
    adsdk::MediationSdk& readySdk() {
        auto& sdk = MaxSdk();
        sdk.SetSdkKey(kTestSdkKey);
        sdk.InitializeSdk();
        frames(30);
        EXPECT_TRUE(sdk.IsInitialized());
        if (shellStarted_) endStartUpFetch();
        return sdk;
    }
    /// The start-up fetch of the remote configuration fails on its worker (no address is set); it
    /// ends first, so its log lines never fall among the ones a test reads.
    void endStartUpFetch() {
        const auto startUp = FireBaseAnalyticsProvider::StartUp();
        ASSERT_TRUE(startUp.valid());
        ASSERT_TRUE(startUp.waitFor(std::chrono::seconds(20)));
        const auto fetch = RemoteConfigManager::Instance().FetchTask();
        ASSERT_TRUE(fetch.valid());
        ASSERT_TRUE(fetch.waitFor(std::chrono::seconds(20)));
        EXPECT_TRUE(fetch.faulted());
        frames(1);  // its continuation runs from this frame's drain
        EXPECT_TRUE(eng().log().contains("Fetch failed for unknown reason"));
        EXPECT_EQ(RemoteConfigClient::Instance().Info().LastFetchStatus, FetchStatus::Failure);
    }
    /// Log lines written since the last call.
    std::vector<std::string> newLog() {
        std::vector<std::string> out;
        const auto& lines = eng().log().lines();
        for (; cursor_ < lines.size(); ++cursor_) out.push_back(lines[cursor_].text);
        return out;
    }
    static AdsInfo placement(const std::string& name, AdsType type, std::vector<std::string> keys) {
        AdsInfo p{name, type, "", {}};
        for (size_t i = 0; i < keys.size(); ++i) p.AdsIDJsons.push_back({keys[i], keys[i] + "-unit", int(i)});
        return p;
    }
    void install(std::vector<RemoteConfigData> entries) {
        RemoteConfigJson c;
        c.remoteConfigDatas = std::move(entries);
        QuorlGameManager::Instance().AdvertisementData.CurrendRemoteComfigJson.store(std::move(c));
    }
    size_t count(const std::vector<std::string>& log, const std::string& line) {
        return size_t(std::count(log.begin(), log.end(), line));
    }
    size_t cursor_ = 0;
    bool shellStarted_ = false;
};

using Lines = std::vector<std::string>;

TEST_F(AdsTest, ShowProbabilityLetsExactlyTheDrawsBelowItThrough) {
    struct Row {
        float p;
        int passing;  // of the draws 0..99
        bool draws;
    };
    // Far above 1 or below 0 the threshold is clamped, never cast out of an int's range.
    for (Row r : {Row{0.7f, 70, true}, Row{1.0f, 100, false}, Row{0.0f, 0, true}, Row{0.005f, 0, true},
                  Row{0.5f, 50, true}, Row{1.5f, 100, true}, Row{1e10f, 100, true}, Row{3e38f, 100, true},
                  Row{-0.5f, 0, true}, Row{-3e38f, 0, true}}) {
        int passing = 0, drawn = 0;
        for (int d = 0; d < 100; ++d) {
            int calls = 0;
            const bool pass = AdsController::PassesShowProbability(r.p, [&] {
                ++calls;
                return d;
            });
            passing += pass;
            drawn += calls;
            if (r.p == 0.7f) {
                EXPECT_EQ(pass, d < 70) << d;
            }
        }
        EXPECT_EQ(passing, r.passing) << r.p;
        EXPECT_EQ(drawn, r.draws ? 100 : 0) << r.p;
    }
}

TEST_F(AdsTest, PlayConsultsTheFirstMatchingEntryAndTheSharedGeneratorOnlyBelowOne) {
    initShell();
    readySdk();
    // Probability 1: no number is drawn from the shared generator.
    install({{"interstitial", 1, 1}});
    engine::Random before = eng().random();
    newLog();
    AdsController::Instance().Play("interstitial");
    EXPECT_EQ(eng().random().range(0, 1000000), before.range(0, 1000000));
    EXPECT_EQ(newLog(), (Lines{"PlayAds:interstitial", "interstitial", "广告没有"}));

    // 0, 0.005, or a first entry of 0 followed by 1: never reaches the waterfall.
    for (auto entries : {std::vector<RemoteConfigData>{{"interstitial", 0, 1}},
                         std::vector<RemoteConfigData>{{"interstitial", 0.005f, 1}},
                         std::vector<RemoteConfigData>{{"interstitial", 0, 1}, {"interstitial", 1, 1}}}) {
        install(entries);
        AdsController::Instance().interstitialAdsCenter_Ins[0]->CurrendLoadInterstitialdObjcte = nullptr;
        for (int i = 0; i < 100; ++i) AdsController::Instance().Play("interstitial");
        const auto log = newLog();
        EXPECT_EQ(count(log, "PlayAds:interstitial"), 100u);
        EXPECT_EQ(count(log, "interstitial"), 0u);
        EXPECT_EQ(AdsController::Instance().interstitialAdsCenter_Ins[0]->CurrendLoadInterstitialdObjcte,
                  nullptr);
    }
    // A name missing from the list always goes through.
    install({{"banner", 0, 0}});
    AdsController::Instance().Play("interstitial");
    EXPECT_EQ(count(newLog(), "interstitial"), 1u);
}

TEST_F(AdsTest, IsLoadedAnswersForRewardedPlacementsOnly) {
    initShell();
    readySdk();
    AdsController::Instance().LoadAds("interstitial");
    AdsController::Instance().LoadAds("reward");
    frames(40);
    newLog();
    EXPECT_TRUE(AdsController::Instance().IsLoaded("reward"));
    EXPECT_FALSE(AdsController::Instance().IsLoaded("interstitial"));
    EXPECT_FALSE(AdsController::Instance().IsLoaded("nothing"));
    EXPECT_EQ(newLog(), (Lines{"没有该广告：interstitial", "没有该广告：nothing"}));
    AdsController::Instance().LoadAds("banner");
    EXPECT_EQ(newLog(), (Lines{"LoadAds:banner", "Banner不需要加载"}));
}

TEST_F(AdsTest, RewardedWaterfallStateTable) {
    auto& sdk = readySdk();
    RewardAdsCenter w;
    w.Init(placement("reward", AdsType::rewarded, {"audiencenetwork", "max", "MAX", "admob"}));
    EXPECT_EQ(newLog(), (Lines{"未知激励广告平台：MAX"}));
    ASSERT_EQ(w.AllRewardAds.size(), 3u);

    // idle -> the placeholder before max reports no fill within the call -> loading at max.
    w.RequestFunc();
    EXPECT_EQ(newLog(), (Lines{"加载激励reward"}));
    EXPECT_EQ(w.FindIndex, 1);
    EXPECT_EQ(w.CurrendLoadRewardObjcte, w.AllRewardAds[1].get());
    w.Play();
    w.RequestFunc();
    EXPECT_EQ(newLog(), (Lines{"正在加载激励广告", "正在加载激励广告"}));
    // The SDK answers in a later frame, never inside the call.
    frames(29);
    EXPECT_FALSE(w.IsLoaded());
    frames(2);
    EXPECT_TRUE(w.IsLoaded());
    EXPECT_EQ(w.FindIndex, 0);
    EXPECT_EQ(sdk.showing(), std::nullopt);  // the load that Play started shows nothing
    EXPECT_EQ(newLog(), (Lines{"加载完成"}));
    w.RequestFunc();
    EXPECT_EQ(newLog(), (Lines{"有加载好的激励广告"}));

    // loaded -> shown: still loaded while on screen; the game stands still.
    int rewards = 0;
    AdsCenter::Instance().RewardEvemt = [&] { ++rewards; };
    eng().time().setTimeScale(0);
    w.Play();
    ASSERT_TRUE(sdk.showing());
    EXPECT_EQ(eng().modalRoot(), eng().scene().findPath("AdOverlay"));
    const int64_t game = eng().time().gameUs(), real = eng().time().realUs();
    const uint64_t frame = eng().time().frame();
    frames(301);  // 5 s of countdown and a little more
    EXPECT_TRUE(w.IsLoaded());
    EXPECT_EQ(rewards, 0);  // the reward waits for the game's next frame
    EXPECT_EQ(eng().time().gameUs(), game);
    EXPECT_EQ(eng().time().realUs(), real);
    EXPECT_EQ(eng().time().frame(), frame);
    sdk.closeShowing();
    frames(1);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(newLog(), (Lines{"播放完成", "领取广告奖励：reward", "关闭广告"}));
    EXPECT_EQ(eng().time().timeScale(), 1.0f);
    // any -> restart: loading again from the top, which passes the placeholder at once.
    EXPECT_FALSE(w.IsLoaded());
    EXPECT_EQ(w.CurrendLoadRewardObjcte, w.AllRewardAds[1].get());

    // No fill from max: the placeholder after it is asked, and the waterfall goes idle.
    frames(31);
    ASSERT_TRUE(w.IsLoaded());
    w.Play();
    frames(60);
    sdk.closeShowing();  // closed early: no reward
    frames(1);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(newLog(), (Lines{"加载完成", "关闭广告"}));
    adsdk::setKnob(sdk.knobs(), "fill", 0);
    frames(31);
    EXPECT_EQ(newLog(), (Lines{"加载失败", "当前激励全部广告均无填充"}));
    EXPECT_EQ(w.CurrendLoadRewardObjcte, nullptr);
    EXPECT_EQ(w.LoadCompleteRewardObjcte, nullptr);
    EXPECT_EQ(w.FindIndex, 0);
}

TEST_F(AdsTest, AFailedDisplayReloadsAndGrantsNothing) {
    auto& sdk = readySdk();
    RewardAdsCenter w;
    w.Init(placement("reward", AdsType::rewarded, {"max"}));
    w.RequestFunc();
    frames(31);
    ASSERT_TRUE(w.IsLoaded());
    int rewards = 0;
    AdsCenter::Instance().RewardEvemt = [&] { ++rewards; };
    adsdk::setKnob(sdk.knobs(), "display-fail", 1);
    newLog();
    w.Play();
    EXPECT_FALSE(sdk.showing());
    EXPECT_TRUE(newLog().empty());  // reported in the next frame
    frames(1);
    EXPECT_EQ(newLog(), (Lines{"播放失败"}));
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(w.CurrendLoadRewardObjcte, w.AllRewardAds[0].get());
}

TEST_F(AdsTest, PlaceholdersOnlyRunToIdleWithinTheCall) {
    RewardAdsCenter r;
    r.Init(placement("reward", AdsType::rewarded, {"admob", "csj"}));
    InterstitialAdsCenter i;
    i.Init(placement("interstitial", AdsType::interstitial, {"csj", "audiencenetwork"}));
    RewardAdsCenter empty;
    empty.Init(placement("none", AdsType::rewarded, {}));
    newLog();
    r.RequestFunc();
    i.RequestFunc();
    empty.RequestFunc();
    empty.Play();
    EXPECT_EQ(newLog(),
              (Lines{"加载激励reward", "当前激励全部广告均无填充", "当前全部广告均无填充", "加载激励none"}));
    EXPECT_EQ(r.CurrendLoadRewardObjcte, nullptr);
    EXPECT_EQ(i.CurrendLoadInterstitialdObjcte, nullptr);
    EXPECT_EQ(empty.CurrendLoadRewardObjcte, nullptr);
    EXPECT_EQ(empty.FindIndex, 0);
}

TEST_F(AdsTest, InterstitialWaterfallStateTable) {
    auto& sdk = readySdk();
    InterstitialAdsCenter w;
    w.Init(placement("interstitial", AdsType::interstitial, {"csj", "audiencenetwork", "max", "admob"}));
    newLog();
    w.Play();  // idle: nothing there, starts loading past both placeholders
    EXPECT_EQ(newLog(), (Lines{"广告没有"}));
    EXPECT_EQ(w.FindIndex, 2);
    w.Play();
    EXPECT_EQ(newLog(), (Lines{"正在加载插屏广告"}));
    frames(31);
    EXPECT_EQ(w.LoadCompleteInterstitialObjcte, w.AllInterstitialAds[2].get());
    EXPECT_FALSE(sdk.showing());  // the fill shows nothing until the next Play
    newLog();
    w.RequestFunc();
    EXPECT_TRUE(newLog().empty());

    eng().time().setTimeScale(0.5f);
    w.Play();
    EXPECT_EQ(newLog(), (Lines{"广告有"}));
    ASSERT_TRUE(sdk.showing());
    EXPECT_EQ(sdk.showing()->kind, adsdk::AdKind::Interstitial);
    sdk.closeShowing();
    frames(1);
    EXPECT_EQ(newLog(), (Lines{"关闭广告"}));
    EXPECT_EQ(eng().time().timeScale(), 0.5f);  // an interstitial leaves the time scale alone
    EXPECT_EQ(w.LoadCompleteInterstitialObjcte, nullptr);
    EXPECT_EQ(w.CurrendLoadInterstitialdObjcte, w.AllInterstitialAds[2].get());

    adsdk::setKnob(sdk.knobs(), "fill", 0);
    frames(31);
    EXPECT_EQ(newLog(), (Lines{"加载失败", "当前全部广告均无填充"}));
    EXPECT_EQ(w.CurrendLoadInterstitialdObjcte, nullptr);
}

TEST_F(AdsTest, BannerWaterfallAndTheSdkBanner) {
    initShell();
    auto& sdk = readySdk();
    auto* placeholder = AdsController::Instance().BannerImage.get();
    ASSERT_NE(placeholder, nullptr);

    BannerAdsCenter w;
    w.Init(placement("banner", AdsType::banner, {"admob", "max", "csj", "unknown"}));
    ASSERT_EQ(w.AllBannerAds.size(), 3u);
    newLog();
    w.RequestFunc();
    EXPECT_EQ(newLog(), (Lines{"是否找到BannerFalse"}));
    EXPECT_EQ(w.FindIndex, 1);
    EXPECT_EQ(w.CurrendLoadBannerObjcte, w.AllBannerAds[1].get());
    EXPECT_FALSE(w.IsLoaded);
    EXPECT_FALSE(placeholder->activeSelf());
    ASSERT_EQ(sdk.banners().size(), 1u);
    const auto& b = sdk.banners().at("max-unit");
    EXPECT_TRUE(b.shown);
    EXPECT_EQ(b.position, adsdk::BannerPosition::BottomCenter);
    EXPECT_EQ(b.extras.at("adaptive_banner"), "true");
    EXPECT_EQ(b.background, (engine::Color{0, 0, 0, 1}));
    frames(1);
    EXPECT_EQ(eng().scene().roots().back()->name(), "AdBanner");  // drawn above the game
    w.RequestFunc();
    EXPECT_EQ(newLog(), (Lines{"正在加载Banner广告"}));
    EXPECT_EQ(sdk.banners().size(), 1u);

    // Placeholders only: two no-fills, then idle.
    BannerAdsCenter none;
    none.Init(placement("banner", AdsType::banner, {"admob", "csj"}));
    none.RequestFunc();
    EXPECT_EQ(newLog(), (Lines{"是否找到BannerFalse", "是否找到BannerFalse", "当前全部广告均无填充"}));
    EXPECT_EQ(none.CurrendLoadBannerObjcte, nullptr);

    // After a fill, later reports only log.
    w.AllBannerAds[1]->IsFill(true);
    EXPECT_TRUE(w.IsLoaded);
    w.AllBannerAds[0]->IsFill(false);
    EXPECT_EQ(newLog(), (Lines{"是否找到BannerTrue", "是否找到BannerFalse"}));
    EXPECT_EQ(w.LoadCompleteBannerObjcte, w.AllBannerAds[1].get());
    EXPECT_EQ(w.FindIndex, 0);
}

TEST_F(AdsTest, PlayRewardShowsOnlyALoadedAdAndRunsTheLastAction) {
    initShell();
    auto& sdk = readySdk();
    int a = 0, b = 0;
    AdsCenter::Instance().PlayReward([&] { ++a; });  // nothing loaded: stored, nothing shown
    EXPECT_FALSE(sdk.showing());
    AdsController::Instance().LoadAds("reward");
    frames(31);
    AdsCenter::Instance().PlayReward([&] { ++a; });
    ASSERT_TRUE(sdk.showing());
    frames(60);
    sdk.closeShowing();  // closed before the reward
    frames(32);
    AdsCenter::Instance().PlayReward([&] { ++b; });
    ASSERT_TRUE(sdk.showing());
    frames(301);
    sdk.closeShowing();
    frames(1);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

// A reward action may ask for the next reward, which replaces it as the pending action: what it
// captured stays alive until it returns, and is let go after.
TEST_F(AdsTest, ARewardActionThatAsksForAnotherRewardRunsToItsEnd) {
    initShell();
    bool destroyed = false, aliveAfterAsking = false;
    int seen = 0;
    {
        std::shared_ptr<int> token(new int(7), [&](int* p) {
            destroyed = true;
            delete p;
        });
        AdsCenter::Instance().PlayReward([&, token] {
            AdsCenter::Instance().PlayReward([] {});
            aliveAfterAsking = !destroyed;
            seen = *token;
        });
    }
    AdsCenter::Instance().RewardCallBack();
    EXPECT_TRUE(aliveAfterAsking);
    EXPECT_EQ(seen, 7);
    EXPECT_TRUE(destroyed);
}

TEST_F(AdsTest, TheOverlayTakesAllInputAndItsCloseButtonWorks) {
    initShell();
    auto& sdk = readySdk();
    AdsController::Instance().LoadAds("reward");
    frames(31);
    AdsCenter::Instance().PlayReward({});
    ASSERT_TRUE(sdk.showing());
    engine::Node* close = eng().scene().findPath("AdOverlay/AdClose");
    ASSERT_NE(close, nullptr);
    EXPECT_GE(close->rectSize().y, 96.0f);
    EXPECT_EQ(eng().scene().roots().back()->name(), "AdOverlay");
    const auto r = close->worldRect();
    const auto p = eng().platform().worldToScreen(r.min + r.size * 0.5f);
    eng().input().pointerDown(p);
    frames(1);
    eng().input().pointerUp();
    frames(1);
    EXPECT_FALSE(sdk.showing());
    EXPECT_EQ(eng().modalRoot(), nullptr);
}

// Every product's card, in each language: its words, drawn at one pixel per canvas unit, fit their
// boxes, and the creative is marked as a test ad without naming its unit.
TEST_F(AdsTest, TheCardsWordsFitTheirBoxesAndTheAdIsMarkedAsATest) {
    initShell();
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    {
        engine::TextRenderer labels(renderer);
        labels.setFallbackFont(eng().resources().file(engine::TextRenderer::kFallbackFont, ".ttf"));
        adsdk::AdOverlay overlay(readySdk(), eng());
        for (const char* language : {"_en", "_cn"})
            for (int show = 0; show < 3; ++show) {
                SCOPED_TRACE(language);
                eng().resources().setLocalisedSuffix(language);
                overlay.show(show == 0 ? adsdk::AdKind::Rewarded : adsdk::AdKind::Interstitial, "unit-4711");
                overlay.setCountdown(show == 0 ? 15'000'000 : 0);
                frames(1);
                engine::Node* root = eng().scene().findPath("AdOverlay");
                ASSERT_NE(root, nullptr);
                bool marked = false;
                std::vector<engine::Node*> open{root};
                while (!open.empty()) {
                    engine::Node* n = open.back();
                    open.pop_back();
                    for (engine::Node* c : n->children()) open.push_back(c);
                    const auto* t = n->get<engine::Text>();
                    if (!t || t->text().empty()) continue;
                    SCOPED_TRACE(n->name() + ": " + t->text());
                    EXPECT_EQ(t->text().find("4711"), std::string::npos);
                    EXPECT_EQ(labels.missingGlyph(t->text(), t->bold()), 0u);
                    marked |= t->text() == (language[1] == 'c' ? "测试广告" : "Test ad");
                    const auto* label = labels.label(*t, 1);
                    ASSERT_NE(label, nullptr);
                    EXPECT_LE(label->w - 2 * label->outline, int(n->rectSize().x));
                    EXPECT_LE(label->h - 2 * label->outline, int(n->rectSize().y) + 4);
                }
                EXPECT_TRUE(marked);
            }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    TTF_Quit();
}

TEST_F(AdsTest, LoadsFinishOnThePresentationClockWhileTheGameIsFrozen) {
    auto& sdk = readySdk();
    InterstitialAdsCenter w;
    w.Init(placement("interstitial", AdsType::interstitial, {"max"}));
    eng().time().setTimeScale(0);
    w.RequestFunc();
    frames(31);
    EXPECT_EQ(w.LoadCompleteInterstitialObjcte, w.AllInterstitialAds[0].get());
    EXPECT_EQ(sdk.pendingTimers(), 0u);
}

TEST_F(AdsTest, TheSettingsKnobsReachTheSdkAndTheOthersKeepTheirDefaults) {
    Settings s;
    s.adSim.fill = 0.5;
    s.adSim.rewardSeconds = 2;
    BindGameSettings(s);
    const adsdk::Knobs knobs = MaxSdk().knobs();
    BindGameSettings(Settings());
    EXPECT_EQ(knobs.fill, 0.5);
    EXPECT_EQ(knobs.rewardSeconds, 2);
    EXPECT_EQ(knobs.loadSeconds, adsdk::Knobs().loadSeconds);
    EXPECT_EQ(knobs.displayFail, 0);
}

TEST_F(AdsTest, WithoutAValidKeyTheSdkNeverBecomesReady) {
    auto& sdk = MaxSdk();
    const std::string secret(85, 'k');
    sdk.SetSdkKey(secret);
    bool ready = false;
    sdk.OnSdkInitializedEvent.add([&] { ready = true; });
    newLog();
    sdk.InitializeSdk();
    frames(120);
    EXPECT_FALSE(ready);
    EXPECT_FALSE(sdk.IsInitialized());
    const auto log = newLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].find(secret), std::string::npos);
    // A load before initialisation fails (in a later frame).
    InterstitialAdsCenter w;
    w.Init(placement("interstitial", AdsType::interstitial, {"max"}));
    w.RequestFunc();
    frames(1);
    EXPECT_EQ(newLog(), (Lines{"加载失败", "当前全部广告均无填充"}));
}

TEST_F(AdsTest, TheDebuggerListsTheWaterfallsAndPausesTheGame) {
    initShell();
    auto& sdk = readySdk();
    sdk.SetDebuggerSource(AdsDebugTables);
    sdk.ShowMediationDebugger();
    EXPECT_TRUE(sdk.DebuggerShowing());
    const int64_t game = eng().time().gameUs();
    frames(5);
    EXPECT_EQ(eng().time().gameUs(), game);
    engine::Node* table = eng().scene().findPath("MediationDebugger/Table");
    ASSERT_NE(table, nullptr);
    std::string all;
    for (auto* row : table->children())
        for (auto* cell : row->children())
            if (auto* t = cell->get<engine::Text>()) all += t->text() + "|";
    EXPECT_NE(all.find("\"reward\" · rewarded · idle|"), std::string::npos) << all;
    EXPECT_NE(all.find("audiencenetwork|"), std::string::npos);
    EXPECT_NE(all.find("reward-seconds|5|"), std::string::npos);
    EXPECT_EQ(all.find(kTestSdkKey), std::string::npos);
    sdk.CloseMediationDebugger();
    frames(1);
    EXPECT_GT(eng().time().gameUs(), game);
}

// The debugger (a development build's) or an ad opening over the game's own modal root, its pause
// screen, covers it and gives it back on closing, so the pause still holds the game after.
TEST_F(AdsTest, TheDebuggerAndAnAdGiveBackTheGamesModalRoot) {
    initShell();
    auto& sdk = readySdk();
    AdsController::Instance().LoadAds("reward");
    frames(31);
    engine::Node& pause = eng().scene().create("Pause", nullptr);
    eng().setModalRoot(&pause);
    sdk.ShowMediationDebugger();
    EXPECT_EQ(eng().modalRoot(), eng().scene().findPath("MediationDebugger"));
    sdk.CloseMediationDebugger();
    EXPECT_EQ(eng().modalRoot(), &pause);
    sdk.CloseMediationDebugger();
    EXPECT_EQ(eng().modalRoot(), &pause) << "closing twice keeps it";

    sdk.ShowMediationDebugger();
    AdsCenter::Instance().PlayReward({});
    ASSERT_TRUE(sdk.showing());
    EXPECT_EQ(eng().modalRoot(), eng().scene().findPath("AdOverlay"));
    sdk.CloseMediationDebugger();
    EXPECT_EQ(eng().modalRoot(), eng().scene().findPath("AdOverlay")) << "the ad stays on top";
    engine::Node* close = eng().scene().findPath("AdOverlay/AdClose");
    const auto r = close->worldRect();
    eng().input().pointerDown(eng().platform().worldToScreen(r.min + r.size * 0.5f));
    eng().input().pointerUp();
    frames(2);
    EXPECT_FALSE(sdk.showing());
    EXPECT_EQ(eng().modalRoot(), &pause);

    // A covered root that went away meanwhile is not brought back.
    sdk.ShowMediationDebugger();
    pause.destroy();
    frames(1);
    sdk.CloseMediationDebugger();
    EXPECT_EQ(eng().modalRoot(), nullptr);
}

TEST_F(AdsTest, KnobsRejectValuesOutOfRange) {
    adsdk::Knobs k;
    adsdk::setKnob(k, "fill", 0.25);
    adsdk::setKnob(k, "reward-seconds", 0);
    EXPECT_EQ(k.fill, 0.25);
    EXPECT_EQ(k.rewardSeconds, 0);
    for (auto [name, v] : {std::pair{"fill", 1.5},
                           {"display-fail", -0.1},
                           {"load-seconds", -1.0},
                           {"init-seconds", 1e9},
                           {"fill", std::nan("")},
                           {"speed", 1.0}})
        EXPECT_THROW(adsdk::setKnob(k, name, v), std::invalid_argument) << name;
}

}  // namespace
