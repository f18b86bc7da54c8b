// The end screen over the shipped template: the score and best result, the leaderboard generated
// around the stored standing (seeded), the climb of the player's row, Back and the tripling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "ads/ads_center.h"
#include "ads/ads_controller.h"
#include "ads/fire_base_analytics_provider.h"
#include "ads/max_sdk.h"
#include "ads/platform/analytics_client.h"
#include "engine/render/sdl_presenter.h"
#include "gameplay/player_script.h"
#include "gameplay/scene_manager.h"
#include "shell/audio_manager.h"
#include "shell/game_tools.h"
#include "tests/support/game_fixture.h"
#include "ui/end_ui.h"
#include "ui/global_canvas.h"

using namespace quorl;

namespace {

class EndTest : public quorl_test::GameTest {
protected:
    EndUI& end() { return *GlobalCanvas::Instance().FindUI<EndUI>("EndUI"); }
    /// A run that ended with `ex`, over the stored standing `rank` and `score`; the generator
    /// seeded with `seed` just before the screen opens.
    EndUI& openAfter(int ex, int rank, int score, uint32_t seed = 1) {
        startRun(1);
        quiet();
        SceneManager::Instance().playerScript->ex = ex;
        GameTools::SetPlayerRank(rank);
        GameTools::SetPlayerScore(score);
        eng().random().seed(seed);
        GlobalCanvas::Instance().OpenUI("EndUI");
        return end();
    }
    /// Frames until the climb has ended (at most a minute).
    int climb() {
        int n = 0;
        while (end().IsRanking() && n < 60 * 60) {
            frames(1);
            ++n;
        }
        return n;
    }
    static std::vector<int> ranksOf(const std::vector<RankValuePtr>& list) {
        std::vector<int> out;
        for (const auto& e : list) out.push_back(e ? e->RankIndex : -1);
        return out;
    }
    bool inputOn() { return end().node().get<engine::CanvasGroup>()->inputEnabled(); }
    int logCount(const std::string& needle) {
        int n = 0;
        for (const auto& l : eng().log().lines()) n += l.text.find(needle) != std::string::npos;
        return n;
    }
    void click(engine::Node& n) {
        const auto r = n.worldRect();
        const auto p = eng().platform().worldToScreen(r.min + r.size * 0.5f);
        eng().input().pointerDown(p);
        frames(1);
        eng().input().pointerMove(p);
        eng().input().pointerUp();
        frames(1);
    }
    engine::Node& child(const char* path) { return *end().node().findPath(path); }
};

// --- The screen ---------------------------------------------------------------------------------

TEST_F(EndTest, OpeningShowsTheRunsScoreAndThePreviousBestAndKeepsTheBest) {
    struct Case {
        int ex, best;
        const char *nowShown, *maxShown;
        int bestAfter, playerScore, allMoveTime;
    };
    // Stored rank 2231 and score 0: climb mode, where a climb of one place or more stays as the
    // opener set it (EX / 60).
    const Case cases[] = {
        {0, 0, "0", "0", 0, 1, -1},  // the climb of an EX 0 run is drawn: checked elsewhere
        {500, 300, "500", "300", 500, 500, 8},
        {200, 300, "200", "300", 300, 200, 3},
        {119, 0, "119", "0", 119, 119, 1},
        {120, 0, "120", "0", 120, 120, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ex);
        GameTools::SetBestResult(c.best);
        EndUI& e = openAfter(c.ex, 2231, 0);
        EXPECT_TRUE(e.node().activeSelf());
        EXPECT_TRUE(inputOn());
        EXPECT_EQ(child("Value/NowValue").get<engine::Text>()->text(), c.nowShown);
        EXPECT_EQ(child("Value/MaxValue").get<engine::Text>()->text(), c.maxShown);
        EXPECT_EQ(GameTools::BestResult(), c.bestAfter);
        EXPECT_EQ(e.PlayerScore, c.playerScore);
        if (c.allMoveTime >= 0) {
            EXPECT_EQ(e.AllMoveTimeValue(), c.allMoveTime);
        }
        EXPECT_TRUE(e.Content->get<engine::VerticalLayoutGroup>()->enabled());
    }
}

TEST_F(EndTest, AFinishedTopGradeRunOpensTheScreen) {
    startRun(SceneManager::TopGrade());
    quiet();
    auto& p = *SceneManager::Instance().playerScript;
    p.ex = SceneManager::Instance().GetObjData(SceneManager::TopGrade()).exUpperLimit;
    p.Kill(1);
    EndUI* e = GlobalCanvas::Instance().FindUI<EndUI>("EndUI");
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->node().activeSelf());
    EXPECT_EQ(child("Value/NowValue").get<engine::Text>()->text(), std::to_string(p.ex));
    EXPECT_EQ(logCount("未找到该UI界面：EndUI"), 0);
}

// --- The board ----------------------------------------------------------------------------------

TEST_F(EndTest, AStoredRankOfFiftyIsTopModeAndFiftyOneClimbs) {
    EXPECT_TRUE(openAfter(100, 50, 1000).IsTop());
    EXPECT_EQ(end().RankValues().size(), 44u);
    EXPECT_FALSE(openAfter(100, 51, 1000).IsTop());
}

TEST_F(EndTest, ClimbModeChainsLandWhereTheyShould) {
    struct Case {
        int rank, score, ex;
        int climb;                    // AllMoveTime after the generation
        std::vector<int> firstRanks;  // of the board, from the bottom
        std::vector<int> window;      // End_rankValues' ranks, best first
        int newRank;
    };
    const Case cases[] = {
        // R − A < 51: the player lands on 45; the last two steps of the chain take 46 and 45.
        // The two passed rivals (the chain's last two) are raised by one in the window only.
        {60,
         1000,
         600,
         15,
         {62, 61, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43},
         {43, 44, 46, 47},
         45},
        // A cut below 200 keeps its chain; ranks step one by one.
        {2231,
         0,
         600,
         10,
         {2233, 2232, 2230, 2229, 2228, 2227, 2226, 2225, 2224, 2223, 2222, 2221, 2220, 2219},
         {2219, 2220, 2222, 2223},
         2221},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        EndUI& e = openAfter(c.ex, c.rank, c.score);
        EXPECT_EQ(e.AllMoveTimeValue(), c.climb);
        EXPECT_EQ(ranksOf(e.RankValues()), c.firstRanks);
        EXPECT_EQ(ranksOf(e.EndRankValues()), c.window);
        const auto& board = e.RankValues();
        for (size_t i = 1; i < board.size(); ++i)
            EXPECT_GE(board[i]->ScoreValue, board[i - 1]->ScoreValue) << "rising scores at " << i;
        EXPECT_LE(board.front()->ScoreValue, c.score);
        EXPECT_GT(board[board.size() - 2]->ScoreValue, c.score + e.PlayerScore) << "the entry above";
        e.SetEndValue();
        EXPECT_EQ(GameTools::PlayerRank(), c.newRank);
        EXPECT_EQ(GameTools::PlayerScore(), c.score + c.ex);
    }
}

TEST_F(EndTest, AClimbOfMoreThanTwoHundredPlacesSpreadsItsLaterSteps) {
    // A = 250 (EX 15000): C = 200 chain steps; from step 42 on, R − L with L growing to 247.
    EndUI& e = openAfter(15000, 2231, 0);
    ASSERT_EQ(e.AllMoveTimeValue(), 250);
    const auto ranks = ranksOf(e.RankValues());
    ASSERT_EQ(ranks.size(), 2u + 200u + 2u);
    auto step = [&](int i) { return ranks[size_t(1 + i)]; };  // chain step i (1-based)
    EXPECT_EQ(step(1), 2230);
    EXPECT_EQ(step(41), 2190);
    EXPECT_EQ(step(42), 2231 - 53);
    EXPECT_EQ(step(198), 2231 - 247);
    EXPECT_EQ(step(199), 1982);
    EXPECT_EQ(step(200), 1981);
    EXPECT_EQ(ranksOf(e.EndRankValues()), (std::vector<int>{1979, 1980, 1982, 1983}));
    e.SetEndValue();
    EXPECT_EQ(GameTools::PlayerRank(), 1981);
}

TEST_F(EndTest, AFreshInstallWithEXZeroClimbsADrawnZeroToThreePlaces) {
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        EndUI& e = openAfter(0, 2231, 0, seed);
        const int a = e.AllMoveTimeValue();
        ASSERT_GE(a, 0);
        ASSERT_LE(a, 3);
        seen.insert(a);
        const auto& board = e.RankValues();
        EXPECT_EQ(board[0]->ScoreValue, 0) << "both entries below score 0";
        EXPECT_EQ(board[1]->ScoreValue, 0);
        if (a == 1) {
            ASSERT_EQ(board.size(), 5u);
            EXPECT_EQ(board[2]->RankIndex, 2230) << "the one chain entry";
            EXPECT_EQ(e.EndRankValues()[2]->RankIndex, 2231) << "raised in the window as a passed rival";
            EXPECT_EQ(board[2]->ScoreValue, 1);
        }
        e.SetEndValue();
        EXPECT_EQ(GameTools::PlayerRank(), 2231 - a);
        EXPECT_EQ(GameTools::PlayerScore(), 1);
    }
    EXPECT_TRUE(seen.count(0) && seen.count(1)) << "both a stay and a climb were drawn";
}

TEST_F(EndTest, ClimbModeWithoutAClimbShowsTheTwoAboveAndTheTwoBelowRaised) {
    EndUI& e = openAfter(0, 1000, 500);
    // No places and no score to hand out: nothing is drawn for the climb.
    e.PlayerScore = 0;
    e.SetAllMoveTime(0);
    e.RankValueInit();
    EXPECT_EQ(ranksOf(e.RankValues()), (std::vector<int>{1002, 1001, 999, 998}));
    EXPECT_EQ(ranksOf(e.EndRankValues()), (std::vector<int>{998, 999, 1002, 1003}));
    e.SetEndValue();
    EXPECT_EQ(GameTools::PlayerRank(), 1000);
}

// The passed rivals are raised in the final window only: the board the rows show before and
// during the climb never holds a rank twice (it did for climbs of one to a few places).
TEST_F(EndTest, ClimbModeBoardHoldsEveryRankOnce) {
    struct Case {
        int ex, rank;
        uint32_t seed;
    };
    for (const Case& c :
         {Case{1, 2080, 2}, Case{1, 2080, 5}, Case{120, 2080, 1}, Case{600, 60, 1}, Case{900, 2231, 3}}) {
        SCOPED_TRACE(testing::Message() << "EX " << c.ex << " from rank " << c.rank << " seed " << c.seed);
        EndUI& e = openAfter(c.ex, c.rank, 9000, c.seed);
        ASSERT_FALSE(e.IsTop());
        const auto ranks = ranksOf(e.RankValues());
        for (size_t i = 1; i < ranks.size(); ++i) EXPECT_LT(ranks[i], ranks[i - 1]) << "entry " << i;
    }
}

TEST_F(EndTest, TopModeBoardIsSortedRankedAndWindowedAroundTheNewEntry) {
    // A score far above every rival: the new entry is rank 1, the window ranks 2 to 5.
    EndUI& e = openAfter(5000, 10, 1000);
    ASSERT_TRUE(e.IsTop());
    const auto& board = e.RankValues();
    ASSERT_EQ(board.size(), 44u);
    EXPECT_EQ(board[43], nullptr) << "the new entry's slot is emptied";
    const int oldIndex = 44 - e.PlayerRow()->RankValue->RankIndex;
    EXPECT_EQ(board[size_t(oldIndex)], nullptr) << "and the old entry's";
    EXPECT_EQ(e.AllMoveTimeValue(), 43 - oldIndex);
    int last = INT32_MIN;
    for (size_t j = 0; j < board.size(); ++j) {
        if (!board[j]) continue;
        EXPECT_EQ(board[j]->RankIndex, int(44 - j));
        EXPECT_GE(board[j]->ScoreValue, last);
        last = board[j]->ScoreValue;
    }
    EXPECT_EQ(ranksOf(e.EndRankValues()), (std::vector<int>{2, 3, 4, 5}));
    e.SetEndValue();
    EXPECT_EQ(GameTools::PlayerRank(), 1);
    EXPECT_EQ(GameTools::PlayerScore(), 6000);
}

TEST_F(EndTest, TopModeTiesLeaveTheOldEntryBelowARivalOfTheSameScore) {
    int found = 0;
    for (uint32_t seed = 1; seed <= 300 && found < 3; ++seed) {
        EndUI& e = openAfter(10, 20, 1000, seed);
        // The old entry's index is where its rank puts it: count − its rank on the player's row.
        const int old = 44 - e.PlayerRow()->RankValue->RankIndex;
        const auto& board = e.RankValues();
        for (size_t j = 0; j < board.size(); ++j)
            if (board[j] && board[j]->ScoreValue == 1000) {
                ++found;
                EXPECT_GT(int(j), old)
                    << "seed " << seed << ": a rival tied with the old entry stands above it";
            }
    }
    EXPECT_GT(found, 0) << "no seed drew a tie";
}

TEST_F(EndTest, TopModeTheFirstRecycledRowGetsTheEntryTwoAboveTheTopRow) {
    int checked = 0;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        EndUI& e = openAfter(10, 20, 1000, seed);
        const auto& board = e.RankValues();
        const size_t onTop =
            size_t(std::find(board.begin(), board.end(), e.RankUI[0]->RankValue) - board.begin());
        size_t at = onTop + 2;
        if (at >= board.size()) continue;                  // the rows reached the top of this board
        while (!board[at] && at + 1 < board.size()) ++at;  // past an emptied slot
        EXPECT_EQ(e.GetRankValue(), board[at]) << "seed " << seed;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// A fresh install's standing (2231) gives the board its largest ranks, four digits (2233 at most:
// a stored rank only falls). Drawn, every rank's white ink keeps clear of its box's edges, whose
// left one is near the row's, in either language.
class EndRankFit : public EndTest, public testing::WithParamInterface<const char*> {};

TEST_P(EndRankFit, TheLargestRanksFitTheirBoxes) {
    eng().platform().setLanguageName(GetParam());
    EndUI& e = openAfter(100, 2231, 0);
    frames(2);
    EXPECT_EQ(e.PlayerRow()->NameLabel()->text(), std::string(GetParam()) == "English" ? "You" : "你");
    engine::SdlPresenter out(engine::SdlPresenter::Mode::Offscreen, 720, 1280);
    out.attach(eng());
    out.draw(eng().scene());
    const engine::Viewport& vp = out.viewport();
    const engine::Vec2 canvas = eng().platform().canvasSize();
    auto px = [&](float wx) { return int(std::lround(float(vp.x) + (wx + canvas.x * 0.5f) * vp.scale)); };
    auto py = [&](float wy) { return int(std::lround(float(vp.y) + (canvas.y * 0.5f - wy) * vp.scale)); };
    const engine::WorldRect view = child("ScrollView/Viewport").worldRect();
    int checked = 0, largest = 0;
    for (engine::Node* row : e.Content->children()) {
        const engine::Text* rank = row->get<RankItem>()->RankLabel();
        const engine::WorldRect box = rank->node().worldRect();
        if (box.min.y < view.min.y || box.min.y + box.size.y > view.min.y + view.size.y)
            continue;  // scrolled out
        SCOPED_TRACE(row->name() + " " + rank->text());
        largest = std::max(largest, std::stoi(rank->text()));
        const int x0 = px(box.min.x), x1 = px(box.min.x + box.size.x);
        const int flag = px(row->find("NationImage")->worldRect().min.x);
        int lo = 10000, hi = -1;
        for (int y = py(box.min.y + box.size.y); y < py(box.min.y); ++y)
            for (int x = px(row->worldRect().min.x); x < flag; ++x) {
                const uint32_t p = out.pixel(x, y);
                if ((p >> 16 & 255) >= 245 && (p >> 8 & 255) >= 245 && (p & 255) >= 245) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
            }
        ASSERT_GE(hi, 0) << "no ink";
        constexpr int kMargin = 6;  // twice the outline
        EXPECT_GE(lo, x0 + kMargin);
        EXPECT_LE(hi, x1 - kMargin);
        ++checked;
    }
    EXPECT_GE(checked, 5);
    EXPECT_EQ(largest, 2233);
}

INSTANTIATE_TEST_SUITE_P(Languages, EndRankFit, testing::Values("English", "ChineseSimplified"));

// --- The climb ----------------------------------------------------------------------------------

TEST_F(EndTest, TheClimbTakesItsTimeAndEndsOnTheNewStanding) {
    struct Case {
        int ex, places;
        double seconds;
    };
    // Stored rank 2231, score 100: climb mode with A = EX / 60.
    for (const Case& c : {Case{300, 5, 1.7}, Case{1200, 20, 1.8}, Case{12000, 200, 6.1}}) {
        SCOPED_TRACE(c.places);
        EndUI& e = openAfter(c.ex, 2231, 100);
        ASSERT_EQ(e.AllMoveTimeValue(), c.places);
        frames(1);
        const std::vector<engine::Node*> rows = e.Content->children();
        e.OnBackBut();
        EXPECT_TRUE(e.IsRanking());
        EXPECT_EQ(e.PlayerRow()->node().parent(), e.Content->parent()) << "held out of the list";
        const int n = climb();
        EXPECT_NEAR(n / 60.0, c.seconds, 0.1);
        // The same rows, put back in their places, the player's by its new rank.
        EXPECT_EQ(std::set<engine::Node*>(rows.begin(), rows.end()),
                  std::set<engine::Node*>(e.Content->children().begin(), e.Content->children().end()));
        for (size_t i = 0; i < e.RankUI.size(); ++i) EXPECT_EQ(e.RankUI[i]->node().parent(), e.Content);
        EXPECT_EQ(e.PlayerRow()->node().siblingIndex(), 5);
        EXPECT_EQ(e.PlayerRow()->RankLabel()->text(), std::to_string(2231 - c.places));
        EXPECT_EQ(e.PlayerRow()->ScoreLabel()->text(), std::to_string(100 + c.ex));
        EXPECT_EQ(GameTools::PlayerRank(), 2231 - c.places);
        EXPECT_EQ(GameTools::PlayerScore(), 100 + c.ex);
        // The last four rival rows show the window, best first.
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ(e.RankUI[e.RankUI.size() - 4 + k]->RankValue, e.EndRankValues()[k]);
        EXPECT_TRUE(e.Content->get<engine::VerticalLayoutGroup>()->enabled());
        const int count = int(e.RankValues().size());
        EXPECT_GE(e.ValuesIndexValue(), std::min(int(e.RankUI.size()) - 1 + c.places - 1, count - 1))
            << "recycled rows took the next entries up the board";
        frames(120);  // closed before the next run's screen
        EXPECT_FALSE(e.node().activeSelf());
    }
}

TEST_F(EndTest, AClimbOfNoPlacesEndsOnItsFirstStep) {
    // An EX 0 run at a fresh install draws its climb; a seed that draws none.
    uint32_t seed = 1;
    for (; seed < 100; ++seed)
        if (openAfter(0, 2231, 0, seed).AllMoveTimeValue() == 0) break;
    ASSERT_LT(seed, 100u);
    EndUI& e = end();
    const engine::Vec2 content = e.Content->anchoredPosition();
    e.OnBackBut();
    frames(2);  // the first physics step
    EXPECT_FALSE(e.IsRanking());
    EXPECT_EQ(e.Content->anchoredPosition(), content);
    EXPECT_EQ(GameTools::PlayerRank(), 2231);
    EXPECT_EQ(e.PlayerRow()->RankLabel()->text(), "2231");
}

TEST_F(EndTest, ARowRecycledPastTheEndOfTheBoardKeepsItsTexts) {
    // Top mode with the new entry at the top: the board's last slot is the emptied new entry.
    EndUI& e = openAfter(5000, 10, 1000);
    while (e.GetRankValue()) {
    }
    RankItem& row = *e.RankUI.back();
    const std::string rank = row.RankLabel()->text(), name = row.NameLabel()->text(),
                      score = row.ScoreLabel()->text();
    e.RankShow();
    row.node().setWorldPosition(row.node().worldPosition() - e.dic * 1.01f);  // below its border
    row.UpdatePoint();
    EXPECT_EQ(row.node().siblingIndex(), 0) << "moved to the top";
    EXPECT_EQ(row.RankValue, nullptr);
    EXPECT_EQ(row.RankLabel()->text(), rank);
    EXPECT_EQ(row.NameLabel()->text(), name);
    EXPECT_EQ(row.ScoreLabel()->text(), score);
}

TEST_F(EndTest, ThePlayersRowIsPlacedByRank) {
    EndUI& e = openAfter(100, 2231, 0);
    RankItem& p = *e.PlayerRow();
    struct Case {
        int rank, bySetValue, byRecycle;
    };
    for (const Case& c :
         {Case{1, 3, 3}, Case{3, 5, 5}, Case{4, 6, 6}, Case{5, 7, 5}, Case{6, 5, 5}, Case{900, 5, 5}}) {
        SCOPED_TRACE(c.rank);
        p.SetValue(std::make_shared<RankValue>(c.rank, 0));
        EXPECT_EQ(p.node().siblingIndex(), c.bySetValue);
        EXPECT_EQ(p.NameLabel()->text(), "You");
        p.Recycle();
        EXPECT_EQ(p.node().siblingIndex(), c.byRecycle);
    }
}

TEST_F(EndTest, BackTakesNoMorePressesAndClosesIntoTheStartScreen) {
    EndUI& e = openAfter(300, 2231, 0);
    frames(1);
    AudioManager::Instance().TakePlayed();
    click(child("BackBut"));
    EXPECT_FALSE(inputOn()) << "no presses from Back on";
    EXPECT_TRUE(e.IsRanking());
    std::vector<std::string> sounds;
    for (const auto& s : AudioManager::Instance().TakePlayed()) sounds.push_back(s.name);
    EXPECT_EQ(sounds, (std::vector<std::string>{"选择", "Rank"}));
    climb();
    frames(100);  // 1.67 s after the end
    EXPECT_TRUE(e.node().activeSelf());
    EXPECT_EQ(logCount("PlayAds:interstitial"), 0);
    frames(10);
    EXPECT_FALSE(e.node().activeSelf());
    EXPECT_TRUE(GlobalCanvas::Instance().FindUI<UIBase>("StartUI")->node().activeSelf());
    EXPECT_EQ(logCount("PlayAds:interstitial"), 1);
}

TEST_F(EndTest, TheTriplingThroughARewardedAdClimbsTheTripledScoreASecondLater) {
    initShell();
    auto& sdk = MaxSdk();
    sdk.SetSdkKey("TestKey-" + std::string(78, 'k'));
    sdk.InitializeSdk();
    frames(30);
    AdsController::Instance().LoadAds("reward");
    frames(31);
    EndUI& e = openAfter(119, 2231, 0);
    const RankValuePtr playerEntry = e.PlayerRow()->RankValue;
    const std::vector<RankValuePtr> shown = [&] {
        std::vector<RankValuePtr> v;
        for (RankItem* r : e.RankUI) v.push_back(r->RankValue);
        return v;
    }();
    click(child("RecurBut"));
    ASSERT_TRUE(sdk.showing());
    frames(301);
    sdk.closeShowing();
    frames(1);
    EXPECT_EQ(e.PlayerScore, 357);
    EXPECT_EQ(e.AllMoveTimeValue(), 5);
    EXPECT_FALSE(inputOn());
    EXPECT_FALSE(e.IsRanking());
    EXPECT_EQ(e.PlayerRow()->RankValue, playerEntry) << "the rows are not refilled";
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(e.RankUI[i]->RankValue, shown[i]);
    frames(58);
    EXPECT_FALSE(e.IsRanking());
    frames(3);
    EXPECT_TRUE(e.IsRanking()) << "the climb starts 1 s after the reward";
    climb();
    EXPECT_EQ(GameTools::PlayerRank(), 2231 - 5);
    EXPECT_EQ(GameTools::PlayerScore(), 357);
}

TEST_F(EndTest, TheNewRankIsReportedOnceStored) {
    EndUI& e = openAfter(600, 2231, 0);
    FireBaseAnalyticsProvider::IsDone = true;
    const size_t before = AnalyticsClient::Instance().Events().size();
    e.OnBackBut();
    climb();
    FireBaseAnalyticsProvider::IsDone = false;
    const auto events = AnalyticsClient::Instance().Events();
    ASSERT_EQ(events.size(), before + 1);
    EXPECT_EQ(events.back().name, "RankCount");
    EXPECT_EQ(events.back().parameter, "PlayerRank");
    EXPECT_EQ(events.back().value, std::to_string(GameTools::PlayerRank()));
    EXPECT_EQ(GameTools::PlayerRank(), 2221);
}

TEST_F(EndTest, StopForRestartEndsTheClimbAndItsPendingCallsWithoutStoring) {
    EndUI& e = openAfter(1200, 2231, 0);
    e.OnBackBut();
    frames(30);
    ASSERT_TRUE(e.IsRanking());
    e.StopForRestart();
    EXPECT_FALSE(e.IsRanking());
    EXPECT_EQ(e.PlayerRow()->node().parent(), e.Content);
    EXPECT_EQ(e.PlayerRow()->node().localScale(), 1.0f);
    frames(60 * 5);
    EXPECT_EQ(GameTools::PlayerRank(), 2231) << "nothing stored";
    EXPECT_EQ(logCount("PlayAds:interstitial"), 0) << "no close";
    EXPECT_FALSE(eng().routines().isInvoking(e, "Close"));
    EXPECT_FALSE(eng().routines().isInvoking(e, "RankShow"));
}

}  // namespace
