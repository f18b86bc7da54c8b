// A run on the shipped data: stages and zoom, lanes, spawning and tides, the pool, contacts, the
// player's growth and hit points, and the props' rewards.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <sstream>
#include <typeinfo>

#include "ads/ads_center.h"
#include "app/field_control.h"
#include "engine/physics/physics.h"
#include "engine/ui/armature.h"
#include "engine/ui/widgets.h"
#include "gameplay/ai_script.h"
#include "gameplay/obj_coll.h"
#include "gameplay/object_pool.h"
#include "gameplay/player_script.h"
#include "gameplay/props.h"
#include "gameplay/scene_manager.h"
#include "gameplay/text_debug.h"
#include "shell/audio_manager.h"
#include "shell/game_tools.h"
#include "shell/quorl_game_manager.h"
#include "tests/support/game_fixture.h"
#include "ui/end_ui.h"
#include "ui/gam_ui.h"
#include "ui/global_canvas.h"
#include "ui/recur_ui.h"

using namespace quorl;

namespace {

// Fixture for the run tests. Its accessors go back to the singletons on each call instead of
// keeping pointers, so a test that starts several runs in a loop reads the current player and
// stages each time.
class RunTest : public quorl_test::GameTest {
protected:
    SceneManager& sm() { return SceneManager::Instance(); }
    PlayerScript& player() { return *sm().playerScript; }
    // Dereferences the look-up's result unchecked, so it needs a HUD that exists. A test that
    // destroys the HUD must not call it afterwards.
    GamUI& hud() { return *GlobalCanvas::Instance().FindUI<GamUI>("GamUI", UILayer::Middle); }
    const std::vector<LevelData>& stages() { return QuorlGameManager::Instance().LevelDataInfo.levelDatas; }
    // The experience a grade may hold. A total equal to it keeps the grade, and one more point
    // raises it.
    int limit(int grade) { return sm().GetObjData(grade).exUpperLimit; }
    int top() { return SceneManager::TopGrade(); }
    // Routines are looked up by owner and name, so the text must match the name the routine was
    // started under.
    bool running(const char* routine) { return eng().routines().isRunning(sm(), routine); }
    /// A run at `grade` with an empty field and no spawning.
    void quietRun(int grade) {
        // The order matters: starting the run is what puts the first batch on the field and starts
        // the spawning, so quieting before it would achieve nothing.
        startRun(grade);
        quiet();
    }
    /// Sends a creature onto the player and runs the physics step that reports the contact.
    void touch(int grade) {
        SendCreatureOntoPlayer(grade);
        frames(2);
    }
    /// The end screen is loaded and showing.
    bool endOpen() {
        // Looks straight into the map of loaded screens, so a screen that was never loaded, or
        // whose entry is null, counts as closed instead of being dereferenced.
        auto& screens = GlobalCanvas::Instance().UIGameObjects;
        auto it = screens.find("EndUI");
        return it != screens.end() && it->second && it->second->node().activeSelf();
    }
    // Counts lines, not occurrences: a line holding the needle twice adds one. The count covers
    // the whole log, so a test interested in new lines has to compare with an earlier count.
    int logCount(const std::string& needle) {
        int n = 0;
        for (const auto& l : eng().log().lines())
            if (l.text.find(needle) != std::string::npos) ++n;
        return n;
    }
};

TEST_F(RunTest, TheFirstBatchIsOnTheFieldWhenTheRunStarts) {
    startRun(1);
    EXPECT_TRUE(sm().IsPlay);
    EXPECT_FALSE(sm().mowaI.empty());
    EXPECT_TRUE(player().IsPlay);
    EXPECT_EQ(player().Grade(), 1);
    EXPECT_EQ(player().EX(), 0);
    EXPECT_EQ(int(sm().queueControls.size()), stages()[0].QueueCount);
    // Creatures are drawn around the player's grade, so the batch is checked against the range of
    // valid grades and not against one expected value.
    for (AIScript* ai : sm().mowaI) {
        EXPECT_GE(ai->Grade(), 1);
        EXPECT_LE(ai->Grade(), top());
    }
}

TEST_F(RunTest, AStartAtAStagesTopGradeMovesOneStageAndZoomsExactlyToItsScale) {
    const int startGrade = stages()[1].MaxLevel + 1;  // above stage 1's cap too: still one stage
    ASSERT_LE(startGrade, top());
    startRun(startGrade);
    EXPECT_EQ(sm().LevelIndex, 1);
    EXPECT_TRUE(sm().IsMoveCamera);
    const float target = stages()[1].CameraY;
    // Read before any frame runs: the zoom has been requested by now but has not moved the scale
    // yet.
    float last = sm().SceneTransform->localScale();
    // The field is authored at stage 0's scale.
    const float authored = stages()[0].CameraY;
    EXPECT_FLOAT_EQ(last, authored) << "the first run starts at the field's authored scale";
    int n = 0;
    // The limit of 100 frames makes a zoom that never finishes fail the checks below instead of
    // hanging the test.
    while (sm().IsMoveCamera && n < 100) {
        frames(1);
        const float s = sm().SceneTransform->localScale();
        // The scale must shrink on every frame and never pass the target, not even on the last
        // step.
        EXPECT_LT(s, last);
        EXPECT_GE(s, target);
        last = s;
        ++n;
    }
    // An exact comparison on purpose: the last step has to land on the target itself, not within a
    // rounding error of it.
    EXPECT_EQ(sm().SceneTransform->localScale(), target);
    // The zoom moves 0.02 a frame. The small subtraction keeps rounding from adding a step: a
    // difference of 0.2 is 10 steps, but a quotient of 10.00001 would round up to 11.
    const int steps = int(std::ceil((authored - target) / 0.02f - 1e-4f));
    EXPECT_GE(n, steps);
    EXPECT_LE(n, steps + 1) << "single precision may need one short last step";
    EXPECT_TRUE(player().IsInvincible()) << "the zoom's end grants a moment of safety";
}

TEST_F(RunTest, AScaleAboveTheCurrentOneIsReachedInOneFrame) {
    startRun(1);
    // From 0.5 to 0.9 would take 20 frames at 0.02 a frame. Only shrinking is stepped; a larger
    // target is taken over at once.
    sm().SceneTransform->setLocalScale(0.5f);
    sm().levelData.CameraY = 0.9f;
    sm().MoveCamera();
    frames(1);
    EXPECT_FLOAT_EQ(sm().SceneTransform->localScale(), 0.9f);
    EXPECT_FALSE(sm().IsMoveCamera);
}

TEST_F(RunTest, EndClearsTheFieldStopsSpawningAndResetsTheScale) {
    // Starting at this grade moves the run past stage 0, so the scale really has something to be
    // reset from when the run ends.
    startRun(stages()[1].MaxLevel);
    frames(120);
    sm().End();
    EXPECT_FALSE(sm().IsPlay);
    EXPECT_FALSE(running("LoadAI"));
    EXPECT_FALSE(running("LoadProp"));
    EXPECT_TRUE(sm().mowaI.empty());
    EXPECT_FLOAT_EQ(sm().SceneTransform->localScale(), stages()[0].CameraY);
    // Ended creatures may stay parented here for reuse, so the check is that they are inactive,
    // not that they are gone. Children without an AIScript are passed over.
    for (auto* c : sm().ObjTransform->children())
        if (c->get<AIScript>()) {
            EXPECT_FALSE(c->activeSelf());
        }
    for (auto* c : sm().PropsTransform->children()) EXPECT_FALSE(c->activeSelf());
}

TEST_F(RunTest, LanesAreEvenlySpacedHalfALaneFromTheEdges) {
    startRun(1);
    const auto& lanes = sm().queueControls;
    ASSERT_GE(lanes.size(), 2u);
    // The first gap is the yardstick for all the others. It must be positive, which also fixes the
    // order: lane 0 is the lowest.
    const float h = lanes[1]->tuple.first.y - lanes[0]->tuple.first.y;
    EXPECT_GT(h, 0);
    for (size_t i = 1; i < lanes.size(); ++i) {
        EXPECT_NEAR(lanes[i]->tuple.first.y - lanes[i - 1]->tuple.first.y, h, 1e-3f);
        // A lane is a pair of end points at one height, with the left end first.
        EXPECT_FLOAT_EQ(lanes[i]->tuple.first.y, lanes[i]->tuple.second.y);
        EXPECT_LT(lanes[i]->tuple.first.x, lanes[i]->tuple.second.x);
    }
    // The player's border sits above the banner-side edge of the lanes and spans their width.
    EXPECT_LT(player().MinBorderPoint().y, lanes[0]->tuple.first.y);
    EXPECT_GT(player().MaxBorderPoint().y, lanes.back()->tuple.first.y);
}

// A phone's browser gives the canvas its screen's shape (taller for a phone, wider for a tablet): the
// corner markers, and so the lanes and the player's border, keep to the screen's corners, and the
// HUD's bars to its top.
class TallerCanvasTest : public RunTest, public testing::WithParamInterface<std::array<float, 8>> {};

TEST_P(TallerCanvasTest, TheMarkersAndTheHudKeepToTheCorners) {
    const auto [screenW, screenH, canvasW, canvasH, upX, upY, downX, downY] = GetParam();
    // Both sizes are set before the run starts, so that the markers, lanes and border are laid out
    // for this screen from the beginning.
    eng().platform().setScreenSize(int(screenW), int(screenH));
    eng().platform().setCanvasSize({canvasW, canvasH});
    startRun(1);
    auto& canvas = *GlobalCanvas::Instance().MainCanvas;
    EXPECT_EQ(canvas.rectSize(), (engine::Vec2{canvasW, canvasH}));
    // The layer's enum value doubles as the child's index under the main canvas, so reordering
    // either one alone would pick the wrong node.
    const engine::Vec2 up = canvas.child(size_t(UILayer::PosUp))->worldPosition();
    const engine::Vec2 down = canvas.child(size_t(UILayer::PosDown))->worldPosition();
    // The markers keep fixed distances from the canvas edges: 30 units at the sides, 140 at the
    // top and 210 at the bottom. On a 720 x 1560 canvas that gives 360 - 30 = 330, 780 - 140 = 640
    // and -780 + 210 = -570.
    EXPECT_NEAR(up.x, upX, 1e-3f);
    EXPECT_NEAR(up.y, upY, 1e-3f);
    EXPECT_NEAR(down.x, downX, 1e-3f);
    EXPECT_NEAR(down.y, downY, 1e-3f);
    // The lowest lane band starts 200 screen pixels above the bottom marker, the border's top 100
    // below the top marker.
    const float e = (up.y - down.y) * 200 / screenH;
    const auto& lanes = sm().queueControls;
    // What is left between the two margins is shared equally by the lanes, and a lane runs along
    // the middle of its band. For 720 x 1280 the space goes from -430 + 145.3 = -284.7 up to 500 -
    // 72.7 = 427.3, so lane 0 lies half a band above -284.7.
    const float band = (up.y - 0.5f * e - (down.y + e)) / float(lanes.size());
    EXPECT_NEAR(lanes[0]->tuple.first.y, down.y + e + band * 0.5f, 1e-3f);
    EXPECT_NEAR(player().MaxBorderPoint().y, up.y - 0.5f * e, 1e-3f);
    // The experience bar keeps 50 units below the top edge.
    EXPECT_NEAR(hud().node().find("EXSlider")->worldPosition().y, canvasH / 2 - 50, 1e-3f);
}

// The desktop's 720 x 1280 (markers where they always were), a tall phone, a tablet.
INSTANTIATE_TEST_SUITE_P(Screens, TallerCanvasTest,
                         testing::Values(std::array<float, 8>{720, 1280, 720, 1280, 330, 500, -330, -430},
                                         std::array<float, 8>{1170, 2535, 720, 1560, 330, 640, -330, -570},
                                         std::array<float, 8>{1536, 2048, 960, 1280, 450, 500, -450, -430}));

// The tuple holds a batch's lowest and highest size. Below the top grade the upper number is left
// out, so {1, 3} gives 1 or 2; at the top grade it is included. Equal numbers, as in {2, 2}, give
// that one size.
TEST_F(RunTest, BatchSizesFollowTheStagesTuple) {
    struct Case {
        std::array<int, 2> tuple;
        int grade;  // 0: the top grade
        std::set<int> sizes;
    };
    const Case cases[] = {
        {{1, 3}, 1, {1, 2}},
        {{2, 2}, 1, {2}},
        {{0, 1}, 1, {0}},
        {{1, 3}, 0, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        quietRun(c.grade == 0 ? top() : c.grade);
        std::set<int> seen;
        // Sixty draws make it practically certain that each possible size turns up, so the set can
        // be compared for equality and shows missing sizes as well as forbidden ones.
        for (int i = 0; i < 60; ++i) {
            // Clearing the field first makes the list's size below the size of this one batch. The
            // cap of 100 is far above any batch here, so it cannot cut one short.
            QuietField();
            sm().levelData.Tuple = c.tuple;
            sm().levelData.MaxCount = 100;
            // Starting the routine runs it up to its first pause at once, so the batch can be
            // counted without running a frame.
            eng().routines().start(sm(), "LoadAI", sm().LoadAI());
            seen.insert(int(sm().mowaI.size()));
        }
        EXPECT_EQ(seen, c.sizes) << c.tuple[0] << "," << c.tuple[1] << " at grade " << c.grade;
        if (c.grade == 0) {
            // Looks at the last draw's batch, which is still on the field. Even for a player at
            // the top grade, no creature of the top grade is spawned.
            for (AIScript* ai : sm().mowaI) EXPECT_LT(ai->Grade(), top());
        }
    }
}

// GetRandom takes a grade and a count. The lower clamp is tested from grade 1 and the upper one
// from the top grade, where draws around the grade would otherwise leave the valid range.
TEST_F(RunTest, GradeDrawsClampToTheGradesAndAnOddLastIsGradeOne) {
    initShell();
    auto& s = sm();
    int ones = 0, total = 0;
    for (int i = 0; i < 300; ++i) {
        // The count of 3 is odd, so the third value is the fixed 1 and just the first two are
        // random. Those two alone go into the tally.
        const auto g = s.GetRandom(1, 3);
        ASSERT_EQ(g.size(), 3u);
        EXPECT_EQ(g[2], 1);
        for (int k = 0; k < 2; ++k) {
            EXPECT_GE(g[size_t(k)], 1);
            EXPECT_LE(g[size_t(k)], top());
            ones += g[size_t(k)] == 1;
            ++total;
        }
    }
    // Of the 600 random values more than 150 must be 1, because draws that fall below 1 are added
    // to the genuine ones.
    EXPECT_GT(ones, total / 4) << "values below 1 clamp to 1";
    for (int i = 0; i < 100; ++i)
        for (int g : s.GetRandom(top(), 4)) EXPECT_LE(g, top());
    EXPECT_TRUE(s.GetRandom(3, 0).empty());
}

TEST_F(RunTest, ATideNeedsMoreThanThirtySecondsOfPausesAndEndsAfterTen) {
    startRun(1);
    // No contacts for the player, so no death freezes the field behind the revive screen.
    player().Coll()->node().setActive(false);
    sm().TideTime = 30;  // exactly 30 at the next resumption is not enough
    const char* start = "大虫虫来啦！！！！！！！！！！！！！";
    const char* end = "大虫虫结束了！！！！！！！！！！！！！";
    int resumptions = 0;
    float before = sm().TideTime;
    // The routine changes TideTime when it resumes from a pause, so stepping a single frame at a
    // time and watching the value counts the resumptions.
    while (!sm().IsTide() && resumptions < 3) {
        frames(1);
        if (sm().TideTime != before) {
            ++resumptions;
            before = sm().TideTime;
            if (!sm().IsTide()) {
                EXPECT_GT(sm().TideTime, 30.0f);
            }
        }
    }
    EXPECT_TRUE(sm().IsTide());
    // The first resumption finds exactly 30, which is not more than 30, and adds its pause; the
    // second finds the larger total and starts the tide.
    EXPECT_EQ(resumptions, 2) << "the first resumption only adds its pause";
    EXPECT_EQ(logCount(start), 1);
    EXPECT_TRUE(hud().node().find("warning")->activeInHierarchy());

    int seconds = 0;
    while (sm().IsTide() && seconds < 30) {
        frames(60);
        ++seconds;
        // The bound is twice the stage's MaxCount plus one largest batch, since a batch begun just
        // under the cap may carry the field past it. With a cap of 10 and a largest batch of 3
        // that would be 23.
        EXPECT_LE(int(sm().mowaI.size()), 2 * sm().levelData.MaxCount + sm().levelData.Tuple[1]);
    }
    EXPECT_FALSE(sm().IsTide());
    EXPECT_EQ(logCount(end), 1);
    // The loop counts in whole seconds, so one second of slack is allowed: at least 12 of the 13.
    EXPECT_GE(seconds, 3 + 10 - 1) << "three seconds of warning, then ten of pauses";
}

TEST_F(RunTest, NoTideOneGradeBelowTheTop) {
    startRun(top() - 1);
    // Far beyond the 30 needed, so the grade alone can be what holds the tide back during these
    // ten seconds.
    sm().TideTime = 100;
    frames(60 * 10);
    EXPECT_FALSE(sm().IsTide());
}

TEST_F(RunTest, ATideUnderWayGoesOnAddingCreaturesAfterThePlayerReachesTheTop) {
    // Two below the top is low enough for a tide to start. The two upgrades then carry the player
    // past the grade where none would start, while this one is already running.
    startRun(top() - 2);
    sm().TideTime = 100;
    for (int i = 0; i < 60 * 10 && !sm().IsTide(); ++i) frames(1);
    ASSERT_TRUE(sm().IsTide());
    frames(60 * 3);  // the warning's pause
    player().PropUpgrade();
    player().PropUpgrade();
    ASSERT_EQ(player().Grade(), top());
    // Taken after the upgrades, since the same message may have been logged earlier in the tide.
    // The growth afterwards is what shows that creatures are still being added.
    const int before = logCount("生成多余");
    frames(60 * 3);
    EXPECT_TRUE(sm().IsTide());
    EXPECT_GT(logCount("生成多余"), before);
}

// Where creatures bunch, the smaller creature's "LV." label stays and the bigger's gives way; apart,
// both show again.
TEST_F(RunTest, BunchedLabelsGiveWayToTheSmallerCreatures) {
    quietRun(1);
    auto& pool = ObjectPool::Instance();
    AIScript* small = pool.GetAI(1);
    AIScript* big = pool.GetAI(7);
    ASSERT_TRUE(small && big && small->LvText && big->LvText);
    auto label = [](AIScript* ai) -> engine::Text& { return *ai->LvText; };
    // Placed 600 units above the player, so the player's own label takes no part in the overlap
    // between the two creatures.
    const engine::Vec2 away = player().node().worldPosition() + engine::Vec2{0, 600};
    // Creatures taken straight from the pool belong to no lane here, so the test activates them
    // and adds them to the field's list by hand.
    for (AIScript* ai : {small, big}) {
        ai->node().setActive(true);
        sm().mowaI.push_back(ai);
    }
    small->node().setWorldPosition(away);
    // The big one placed so its label lands on the small one's.
    big->node().setWorldPosition(big->node().worldPosition() + label(small).node().worldPosition() -
                                 label(big).node().worldPosition());
    sm().SettleLabels();
    EXPECT_EQ(label(small).color().a, 1);
    // A label that gives way is hidden through its alpha; its node and text are left alone.
    EXPECT_EQ(label(big).color().a, 0);
    EXPECT_EQ(player().Coll()->LvText->color().a, 1);

    big->node().setWorldPosition(away + engine::Vec2{400, 0});
    sm().SettleLabels();
    EXPECT_EQ(label(small).color().a, 1);
    EXPECT_EQ(label(big).color().a, 1);

    // A frame leaves the settling to whoever reads a label's colour next (drawing does): the read
    // sees the labels as they stand then.
    big->node().setWorldPosition(big->node().worldPosition() + label(small).node().worldPosition() -
                                 label(big).node().worldPosition());
    frames(1);
    // This colour read is what triggers the settling. Nothing in the test has called SettleLabels
    // since the creature was moved.
    EXPECT_EQ(label(big).color().a, 0);
    EXPECT_EQ(label(small).color().a, 1);
    big->node().setWorldPosition(away + engine::Vec2{400, 0});
    frames(1);
    EXPECT_EQ(label(small).color().a, 1);
    EXPECT_EQ(label(big).color().a, 1);
}

TEST_F(RunTest, ThePoolReusesTheOldestFirstPerRouteAndFilesEachOnce) {
    quietRun(1);
    auto& pool = ObjectPool::Instance();
    AIScript* a = pool.GetAI(3);
    AIScript* b = pool.GetAI(3);
    EXPECT_NE(a, b);
    pool.Recycle(a);
    pool.Recycle(b);
    pool.Recycle(a);  // a second recycle files nothing
    // Recycled three times in all, yet two entries: filing a again would have made three, and the
    // pool could then hand the same creature out twice.
    EXPECT_EQ(pool.AIKeyValue[Level::Route1][3].size(), 2u);
    // The repeated recycle did not move a to the back of the queue either, so it still comes out
    // before b.
    EXPECT_EQ(pool.GetAI(3), a);
    EXPECT_EQ(pool.GetAI(3), b);

    pool.Recycle(a);
    // Creatures are filed by route and then by grade. With a idle under the first route, a request
    // on the second has to be met by another creature.
    sm().SetNowLevel(Level::Route2);
    AIScript* other = pool.GetAI(3);
    EXPECT_NE(other, a) << "each route keeps its own creatures";
    sm().SetNowLevel(Level::Route1);

    // Props are filed by kind alone, without a route, and follow the same rule of one entry per
    // object.
    PropBase* p = pool.GetProp(PropEnum::Bomb);
    pool.Recycle(p);
    pool.Recycle(p);
    EXPECT_EQ(pool.PropKeyValue[PropEnum::Bomb].size(), 1u);
    EXPECT_EQ(pool.GetProp(PropEnum::Bomb), p);
}

TEST_F(RunTest, ThePoolCountsWhatItMadeAndTheMostOfEachKindOutAtOnce) {
    quietRun(1);
    auto& pool = ObjectPool::Instance();
    // The first batch came and went: everything made is back, and was once out.
    const size_t made = pool.Created(), most = pool.HighWater(), nodes = pool.CreatedNodes();
    // Everything made is idle again after the quieting, so the idle counts must add up to the
    // number created.
    EXPECT_EQ(pool.IdleCreatures() + pool.IdleProps(), made);
    EXPECT_EQ(most, made);

    // Grade 10 is never drawn around grade 1. With a and b out, a handed back twice is back once:
    // taking it and one more leaves three out at once, all three made.
    AIScript* a = pool.GetAI(10);
    AIScript* b = pool.GetAI(10);
    pool.Recycle(a);
    pool.Recycle(a);
    EXPECT_EQ(pool.GetAI(10), a);
    AIScript* c = pool.GetAI(10);
    EXPECT_EQ(pool.Created(), made + 3);
    EXPECT_EQ(pool.HighWater(), most + 3);
    size_t built = 0;
    // A std::function, because the lambda has to call itself. It counts the root as well as
    // everything below it, which is how CreatedNodes is expected to count.
    std::function<void(const engine::Node&)> count = [&](const engine::Node& n) {
        ++built;
        for (auto* ch : n.children()) count(*ch);
    };
    for (AIScript* ai : {a, b, c}) count(ai->node());
    EXPECT_EQ(pool.CreatedNodes(), nodes + built);

    // Back and out again: nothing new.
    for (AIScript* ai : {a, b, c}) pool.Recycle(ai);
    pool.GetAI(10);
    EXPECT_EQ(pool.Created(), made + 3);
    EXPECT_EQ(pool.HighWater(), most + 3);
}

TEST_F(RunTest, ACreatureTakenAgainStartsAfresh) {
    quietRun(1);
    AIScript* ai = SendCreatureOntoPlayer(1);
    // A speed other than the usual 1, so that the value read after reuse shows a reset and not a
    // leftover.
    ai->SetSpeed(5);
    ai->Recycle();
    sm().queueControls[1]->LoadAI(1, false);
    AIScript* again = sm().queueControls[1]->aIs.back();
    // The same object has come back. The checks below therefore test that taking it again resets
    // it, not that a new creature has good defaults.
    EXPECT_EQ(again, ai);
    EXPECT_FLOAT_EQ(again->Speed(), 1);
    EXPECT_TRUE(again->IsPlay);
    EXPECT_EQ(again->Lane(), sm().queueControls[1]);
}

TEST_F(RunTest, ALaneEndingAtXZeroCountsAsTheRightEnd) {
    quietRun(1);
    auto lane = std::make_shared<QueueControl>();
    // The right-hand end lies at x = 0 exactly, so the sign of the end's x cannot tell which side
    // it is on. Taken for the left end, it would let the creature leave straight away.
    lane->SetTuole({{-300, 400}, {0, 400}});
    AIScript* ai = ObjectPool::Instance().GetAI(1);
    // This lane is not one of the run's own, so the creature is added by hand to both the field's
    // list and the lane's.
    sm().mowaI.push_back(ai);
    lane->aIs.push_back(ai);
    ai->Show(lane->tuple, true, lane);
    const float v = ai->Velocity().x * ai->Speed();
    ASSERT_GT(v, 0) << "heading for the right-hand end";
    int frameCount = 0;
    float lastX = ai->node().worldPosition().x;
    while (ai->IsPlay && frameCount < 60 * 60) {
        // Read before the frame is run, so it keeps the last position on the field even if that
        // frame takes the creature away.
        lastX = ai->node().worldPosition().x;
        frames(1);
        ++frameCount;
    }
    EXPECT_FALSE(ai->IsPlay);
    // The lane is 300 units long. At 100 units a second, for example, the crossing takes 3 seconds
    // or 180 frames, and the tolerance of 0.1 seconds is 6 frames.
    EXPECT_NEAR(frameCount / 60.0, 300 / v, 0.1) << "it crossed the whole lane first";
    EXPECT_LE(lastX, 2 * v * 0.02f) << "and left as soon as x passed 0";
    EXPECT_TRUE(std::find(sm().mowaI.begin(), sm().mowaI.end(), ai) == sm().mowaI.end());
}

TEST_F(RunTest, ContactsEatSmallerAndEqualAndHurtByTheGradeDifference) {
    struct Case {
        int player, creature;
        int hp;  // after the contact
        bool eats;
    };
    // The player starts with 3 hit points and loses the creature's grade minus their own. Grade 3
    // meeting 5 leaves 3 - 2 = 1. Grade 2 meeting 9 leaves 3 - 7 = -4, since the total is not held
    // at 0.
    const Case cases[] = {
        {3, 2, 3, true},  {3, 3, 3, true},  {3, 4, 2, false},
        {3, 5, 1, false}, {3, 6, 0, false}, {2, 9, -4, false},
    };
    for (const auto& c : cases) {
        quietRun(c.player);
        frames(60 * 2);  // past the invincibility of a stage's zoom
        ASSERT_FALSE(player().IsInvincible());
        // Taken after the start, because a run begun above grade 1 already carries experience.
        const int ex = player().EX();
        touch(c.creature);
        EXPECT_EQ(player().Hp(), c.hp) << c.player << " meets " << c.creature;
        EXPECT_EQ(player().EX() > ex, c.eats) << c.player << " meets " << c.creature;
        EXPECT_EQ(player().IsPlay, c.hp > 0);
        // A death opens the revive screen over a frozen field; declining ends the run.
        auto* revive = GlobalCanvas::Instance().FindUI<RecurUI>("RecurUI", UILayer::Middle);
        ASSERT_NE(revive, nullptr);
        EXPECT_EQ(revive->node().activeSelf(), c.hp <= 0) << c.player << " meets " << c.creature;
        EXPECT_EQ(eng().time().timeScale(), c.hp > 0 ? 1.0f : 0.0f);
        if (c.hp <= 0) revive->OnNoBut();
    }
    EXPECT_EQ(logCount("未找到该UI界面：RecurUI"), 0);
}

TEST_F(RunTest, InvincibilityAfterAHitBlocksTheNextOnesForItsBlink) {
    quietRun(2);
    // Either hit alone costs one point, 3 - 2, so the 2 points left below show that one of them
    // counted; both would leave 1.
    SendCreatureOntoPlayer(3);
    SendCreatureOntoPlayer(3);  // the same instant: only the first counts
    frames(2);
    EXPECT_EQ(player().Hp(), 2);
    EXPECT_TRUE(player().IsInvincible());
    // Empties the list of played sounds, so that the loop below hears the blocked contact and not
    // the hit before it.
    AudioManager::Instance().TakePlayed();
    touch(4);
    EXPECT_EQ(player().Hp(), 2);
    for (const auto& p : AudioManager::Instance().TakePlayed()) EXPECT_NE(p.name, "被吃");
    // Three blinks last 1.8 seconds, so two seconds are enough to outlast them.
    frames(60 * 2);  // three blinks of 0.6 s of real time
    EXPECT_FALSE(player().IsInvincible());
    touch(3);
    EXPECT_EQ(player().Hp(), 1);
}

TEST_F(RunTest, EXExactlyAtTheLimitKeepsTheGradeOneMoreRaisesIt) {
    quietRun(1);
    // Kill takes the experience to add. Filling the bar to its limit is not enough, as the total
    // has to exceed it.
    player().Kill(limit(1));
    EXPECT_EQ(player().Grade(), 1);
    player().Kill(1);
    EXPECT_EQ(player().Grade(), 2);
    EXPECT_EQ(player().Coll()->LvText->text(), "LV.2");
}

TEST_F(RunTest, AStartAtGradeThreeBeginsWithGradeTwosLimit) {
    quietRun(3);
    // Experience is one running total that does not restart with each grade, so a start at grade 3
    // must hold what reaching it would have taken.
    EXPECT_EQ(player().EX(), limit(2));
    EXPECT_EQ(player().Coll()->LvText->text(), "LV.3");
}

TEST_F(RunTest, EatingPastTheTopLimitFinishesTheRunAndUnlocksTheNextRoute) {
    quietRun(top());
    player().ex = limit(top());  // exactly at the last limit: still playing
    // A meal worth nothing makes the game check the total again without changing it, which tests
    // the limit itself.
    player().Kill(0);
    EXPECT_TRUE(player().IsPlay);
    touch(1);
    EXPECT_FALSE(player().IsPlay);
    EXPECT_FALSE(sm().IsPlay);
    // There is no grade above the top one, so going past its limit ends the run instead of raising
    // the grade.
    EXPECT_EQ(player().Grade(), top());
    EXPECT_TRUE(endOpen());
    EXPECT_TRUE(GameTools::GetNowLevelUnlock(2));
    EXPECT_FALSE(eng().platform().takeHaptics().empty()) << "the last meal still vibrates";
}

TEST_F(RunTest, AStoredRouteOutsideTheRoutesPlaysRouteOneToTheEnd) {
    // The lowest and highest stored values: no index out of range at the start, no overflow when
    // the finished run unlocks the next route.
    for (const int stored : {INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(stored);
        // Stored before the run starts, since the start is where the route is read.
        GameTools::SetNowLevel(stored);
        quietRun(top());
        EXPECT_EQ(sm().nowLevel, Level::Route1);
        player().ex = limit(top());
        touch(1);
        EXPECT_FALSE(player().IsPlay);
        EXPECT_TRUE(GameTools::GetNowLevelUnlock(2));
        // Falling back to the first route does not rewrite the stored value.
        EXPECT_EQ(GameTools::NowLevel(), stored);
        // Locks the second route again, so that the next pass has to unlock it by itself.
        eng().store().set("Level2", 0);
    }
}

TEST_F(RunTest, TheBombEatsTheWholeFieldInOneStep) {
    quietRun(1);
    int sum = 0;
    for (int g : {1, 1, 2, 2, 3}) {
        // The grade also serves as the lane's index, which spreads the five creatures over lanes 1
        // to 3.
        sm().queueControls[size_t(g)]->LoadAI(g, false);
        sum += sm().GetObjData(g).EX;
    }
    const int ex = player().EX();
    // PlayBomb arms the bomb and makes the player invincible; the field is not eaten until the
    // button is pressed.
    hud().PlayBomb();
    EXPECT_TRUE(hud().BombReady());
    EXPECT_TRUE(player().IsInvincible());
    hud().OnBombBut();
    EXPECT_EQ(player().EX(), ex + sum);
    EXPECT_TRUE(sm().mowaI.empty());
    EXPECT_EQ(hud().Kills(), 5);
    EXPECT_FALSE(hud().BombReady());
}

TEST_F(RunTest, TheBombsSweepStopsWhenAMealFinishesTheRun) {
    quietRun(top());
    // Exactly at the limit, so the first creature eaten ends the run while three are still
    // waiting. Ending it empties the list the sweep is working through, so the sweep has to notice
    // and stop.
    player().ex = limit(top());
    for (int i = 0; i < 4; ++i) sm().queueControls[size_t(i)]->LoadAI(1, false);
    hud().PlayBomb();
    hud().OnBombBut();
    EXPECT_FALSE(sm().IsPlay);
    EXPECT_TRUE(endOpen());
    EXPECT_EQ(logCount("排行榜生成完毕"), 1) << "no second end: the board was made once";
    EXPECT_TRUE(sm().mowaI.empty());
}

TEST_F(RunTest, ThePropUpgradeRaisesOneGradeAndAtTheTopFillsTheBar) {
    quietRun(2);
    player().PropUpgrade();
    EXPECT_EQ(player().Grade(), 3);
    // The same total as a fresh start at grade 3: the upgrade fills the old grade's bar and does
    // not go beyond it.
    EXPECT_EQ(player().EX(), limit(2));
    EXPECT_TRUE(player().IsInvincible());

    quietRun(top());
    player().PropUpgrade();
    EXPECT_EQ(player().Grade(), top());
    // Filled exactly to the limit and not past it, so the prop alone does not end the run.
    EXPECT_EQ(player().EX(), limit(top()));
    EXPECT_TRUE(player().IsPlay);
    touch(1);
    EXPECT_FALSE(player().IsPlay) << "the next meal finishes the run";
}

TEST_F(RunTest, TheTopGradeFormEatsAnythingAndGivesTheRealGradeBack) {
    quietRun(2);
    hud().PlayUPex();
    EXPECT_TRUE(player().IsUPGrade);
    EXPECT_EQ(player().Coll()->LvText->text(), "LV." + std::to_string(top()));
    // The real grade is still 2, so without the form this contact would cost hit points.
    touch(top());
    EXPECT_EQ(player().Hp(), 3);
    // A start at grade 2 holds limit(1), so anything above it comes from the meal.
    EXPECT_GT(player().EX(), limit(1));
    // A prop touched in the form is left flying.
    PropBase* prop = SendPropOntoPlayer(PropEnum::DoubleEX);
    frames(2);
    EXPECT_TRUE(prop->Flying());
    frames(60 * 11);
    EXPECT_FALSE(player().IsUPGrade);
    // Compared with the current grade and not with 2, because the meal eaten in the form may have
    // raised it.
    EXPECT_EQ(player().Coll()->LvText->text(), "LV." + std::to_string(player().Grade()));
}

TEST_F(RunTest, DoubleEXDoublesAMealAndASecondRewardAddsTenSeconds) {
    quietRun(1);
    hud().PlayDoubleEX();
    EXPECT_EQ(player().DoubleEx(), 2);
    player().Kill(3);
    EXPECT_EQ(player().EX(), 6);
    frames(60 * 4);
    hud().PlayDoubleEX();
    // Ten seconds less the four that passed leaves 6, and the second reward adds 10. The time is
    // added on, not started over.
    EXPECT_FLOAT_EQ(hud().DoubleSeconds(), 16);
    frames(60 * 16 + 30);
    EXPECT_EQ(player().DoubleEx(), 1);
    EXPECT_FALSE(hud().node().find("DoubleEX")->activeSelf());
}

TEST_F(RunTest, APropWithNoAdReadyIsConsumedAndGrantsNothing) {
    for (PropEnum kind : {PropEnum::MaxGrade, PropEnum::UPEX, PropEnum::Bomb, PropEnum::DoubleEX}) {
        quietRun(1);
        PropBase* prop = SendPropOntoPlayer(kind);
        frames(2);
        // The prop is used up by the contact even though no reward follows.
        EXPECT_FALSE(prop->Flying()) << propName(kind);
        EXPECT_EQ(player().Grade(), 1) << propName(kind);
        EXPECT_FALSE(player().IsUPGrade) << propName(kind);
        EXPECT_EQ(player().DoubleEx(), 1) << propName(kind);
        EXPECT_FALSE(hud().BombReady()) << propName(kind);
    }
}

TEST_F(RunTest, APropFliesAcrossAndIsRecycledPastItsEnd) {
    quietRun(1);
    PropBase* prop = ObjectPool::Instance().GetProp(PropEnum::UPEX);
    bool left = false;  // find a seed whose next draw is odd: the prop starts on the left
    for (uint32_t s = 1; s < 50 && !left; ++s) {
        eng().random().seed(s);
        const int r = eng().random().range(1, 100);
        // Looking at the draw used it up. Seeding again with the same value makes Init draw the
        // same odd number.
        eng().random().seed(s);
        left = r % 2 == 1;
    }
    ASSERT_TRUE(left);
    prop->Init({{-6, 2000}, {6, 2000}});
    // The prop starts 5 units outside its lane's end: -6 - 5 = -11.
    EXPECT_FLOAT_EQ(prop->node().worldPosition().x, -11);
    int n = 0;
    while (prop->Flying() && n < 60 * 20) {
        frames(1);
        ++n;
    }
    // It leaves 5 units past the other end too, so it covers 22 units from -11 to 11. At 2.4 units
    // a second that is about 9.17 seconds, or 550 frames.
    EXPECT_NEAR(n / 60.0, 22.0 / 2.4, 0.1);
}

TEST_F(RunTest, ThePropRoutineStopsOneGradeBelowTheTop) {
    startRun(1);
    EXPECT_TRUE(running("LoadProp"));
    startRun(top() - 1);
    EXPECT_FALSE(running("LoadProp")) << "the HUD's first look-up at grade N-1 stops it";
}

TEST_F(RunTest, TheKillStreakHidesFiveRealSecondsAfterTheLastKill) {
    quietRun(1);
    eng().time().setTimeScale(0.5);  // the window is real time
    player().Kill(0);
    EXPECT_EQ(hud().Kills(), 1);
    // The second kill comes 3 seconds after the first and restarts the window. The streak still
    // shows 4.5 seconds later, 7.5 after the first kill, and is gone at 5.5.
    frames(60 * 3);
    player().Kill(0);
    EXPECT_EQ(hud().Kills(), 2);
    frames(60 * 5 - 30);
    EXPECT_EQ(hud().Kills(), 2);
    frames(60);
    EXPECT_EQ(hud().Kills(), 0);
    EXPECT_FALSE(hud().node().find("Kill")->activeSelf());
}

TEST_F(RunTest, AHudClosedAndReopenedMidStreakAndMidBoostStartsThemAfresh) {
    quietRun(1);
    player().Kill(0);
    hud().PlayUPex();
    hud().PlayDoubleEX();
    // Half a second leaves the streak and both boosts unfinished, so closing the HUD interrupts
    // all three.
    frames(30);
    hud().Close();
    EXPECT_FALSE(hud().node().find("Kill")->activeSelf());
    EXPECT_FALSE(hud().node().find("UPex")->activeSelf());
    EXPECT_FALSE(hud().node().find("DoubleEX")->activeSelf());
    hud().Open();
    EXPECT_EQ(hud().Kills(), 0);

    // The same three are started again, to show that what the closing interrupted does not keep
    // them from running to their end.
    player().Kill(0);
    hud().PlayUPex();
    hud().PlayDoubleEX();
    EXPECT_EQ(hud().Kills(), 1);
    frames(60 * 40);  // the streak's five seconds, and both boosts with what was left of them
    EXPECT_EQ(hud().Kills(), 0) << "the streak still ends";
    EXPECT_FALSE(hud().node().find("Kill")->activeSelf());
    EXPECT_FALSE(hud().node().find("UPex")->activeSelf());
    EXPECT_FALSE(player().IsUPGrade);
    EXPECT_EQ(player().DoubleEx(), 1);
}

TEST_F(RunTest, ARewardActionThatOutlivesItsScreenDoesNothing) {
    quietRun(1);
    std::vector<std::function<void()>> held;
    // Asking for a reward leaves its action in RewardEvemt, and the next request replaces it, so a
    // copy is kept after each one.
    for (auto ask : {&GamUI::AdsUPex, &GamUI::AdsBomb, &GamUI::AdsDoubleEX}) {
        (hud().*ask)();
        held.push_back(AdsCenter::Instance().RewardEvemt);
    }
    hud().node().destroy();
    frames(1);  // the HUD is freed while its reward actions are still held
    // The HUD these actions were made for no longer exists. They must neither reach into it nor
    // apply their reward to the player, who is still there.
    for (auto& action : held) action();
    EXPECT_EQ(player().DoubleEx(), 1);
    EXPECT_FALSE(player().IsUPGrade);
    EXPECT_FALSE(player().IsInvincible());
}

TEST_F(RunTest, MilestonesFireOnceEachPastTwoThirdsAndFiveSixths) {
    quietRun(1);
    const int evolution = limit(top());
    // Puts a harmless action in place and updates the bars. If a milestone fires, it replaces that
    // action with an empty one, so an empty action afterwards means it fired.
    auto fired = [&](int ex) {
        AdsCenter::Instance().RewardEvemt = [] {};
        player().ex = ex;
        hud().UpdateValue();
        return !AdsCenter::Instance().RewardEvemt;  // a milestone asks for a reward with no action
    };
    // With a limit of 1000, 660 does not fire, 661 does and 662 no longer does; 830 does not and
    // 831 does.
    EXPECT_FALSE(fired(int(std::floor(evolution * 0.66))));
    EXPECT_TRUE(fired(int(std::floor(evolution * 0.66)) + 1));
    EXPECT_FALSE(fired(int(std::floor(evolution * 0.66)) + 2)) << "the first fires once";
    EXPECT_FALSE(fired(int(std::floor(evolution * 0.83))));
    EXPECT_TRUE(fired(int(std::floor(evolution * 0.83)) + 1));
    EXPECT_FALSE(hud().MilestoneArmed());
}

TEST_F(RunTest, TheBarsShowGradeProgressAndEvolution) {
    quietRun(1);
    hud().UpdateValue();
    EXPECT_FLOAT_EQ(hud().ExValue(), 0);
    quietRun(top());
    player().ex = limit(top());
    hud().UpdateValue();
    // Evolution is measured against the top grade's limit, so a total equal to that limit fills
    // the bar exactly.
    EXPECT_FLOAT_EQ(hud().EvolutionValue(), 1);
}

TEST_F(RunTest, TextDebugLogsTheCanvasMarkersWhenAGoesDown) {
    engine::Node& canvas = scene().create("Canvas");
    engine::Node& first = scene().create("Layers", &canvas);
    scene().create("Up", &first).setLocalPosition({10, 20});
    scene().create("Down", &first).setLocalPosition({-10, -20.5f});
    scene().create("Debug").add<TextDebug>();
    frames(1);
    EXPECT_EQ(logCount("Up ("), 0) << "only when the key goes down";
    eng().input().keyDown("A");
    // The key stays down for two frames but the markers are logged once, so it is the press that
    // counts and not the holding.
    frames(2);
    EXPECT_EQ(logCount("Up (10.00, 20.00)"), 1);
    EXPECT_EQ(logCount("Down (-10.00, -20.50)"), 1);
}

// A built tree as text: every node in order with its layout, and each component's type and the
// values its template set (floats to the bit).
void describe(const engine::Node& n, std::ostringstream& out, int depth = 0) {
    out << std::hexfloat << std::string(size_t(depth) * 2, ' ') << n.name() << " active " << n.activeSelf()
        << " scale " << n.localScale() << " pos " << n.localPosition().x << ',' << n.localPosition().y;
    // Layout values exist just for nodes that have a rect, so the others are written without them.
    if (n.hasRect()) {
        const auto& r = n.rect();
        out << " rect " << r.anchorMin.x << ',' << r.anchorMin.y << ' ' << r.anchorMax.x << ',' << r.anchorMax.y
            << ' ' << r.pivot.x << ',' << r.pivot.y << ' ' << r.sizeDelta.x << ',' << r.sizeDelta.y << ' '
            << r.anchoredPosition.x << ',' << r.anchoredPosition.y;
    }
    out << '\n';
    for (const engine::Component* c : n.components()) {
        // Binding the component to a reference lets typeid report its actual class and not the
        // Component base.
        const engine::Component& comp = *c;
        out << std::string(size_t(depth) * 2 + 1, ' ') << typeid(comp).name() << " enabled " << c->enabled();
        if (auto* g = dynamic_cast<const engine::Graphic*>(c))
            out << " colour " << g->color().r << ',' << g->color().g << ',' << g->color().b << ',' << g->color().a;
        // Writes the picture's address, so two trees match only if they share the same loaded
        // picture, not merely an equal one.
        if (auto* i = dynamic_cast<const engine::Image*>(c)) out << " picture " << i->picture().get();
        if (auto* t = dynamic_cast<const engine::Text*>(c))
            out << " text '" << t->text() << "' size " << t->fontSize() << " outline " << t->outline().r << ','
                << t->outline().a << ' ' << t->outlineWidth() << " bold " << t->bold() << " align "
                << int(t->align());
        if (auto* a = dynamic_cast<const engine::Armature*>(c))
            out << " data " << a->data().get() << " animation '" << a->animation() << "' playing " << a->playing()
                << " time " << a->time() << " flip " << a->flipX();
        if (auto* k = dynamic_cast<const engine::Collider*>(c))
            out << " shape " << int(k->shape) << " radius " << k->radius << " size " << k->size.x << ','
                << k->size.y << " offset " << k->offset.x << ',' << k->offset.y << " tag " << k->tag;
        out << '\n';
    }
    for (const engine::Node* kid : n.children()) describe(*kid, out, depth + 1);
}

TEST_F(RunTest, ACreatureOrPropBuiltAgainEqualsOneBuiltFromItsFile) {
    // After its first use a template is built from what was read then; the same template built
    // straight from its parsed file must give the same tree, component for component.
    quietRun(1);
    auto& res = eng().resources();
    std::vector<std::string> paths{"Prefabs/Player/AI", "Prefabs/Player/Player"};
    // Takes in the creature models of all the routes, so a model added to that table is covered
    // without changing the test.
    for (const auto& [route, models] : sm().keyValueModes) paths.insert(paths.end(), models.begin(), models.end());
    for (PropEnum p : {PropEnum::Bomb, PropEnum::DoubleEX, PropEnum::MaxGrade, PropEnum::UPEX})
        paths.push_back(std::string("Prefabs/PropItem/") + propName(p));
    // Describes the tree before destroying it and returns plain text, so the comparison does not
    // depend on either tree still existing.
    auto text = [](engine::Node& n) {
        std::ostringstream out;
        describe(n, out);
        n.destroy();
        return out.str();
    };
    for (const auto& path : paths) {
        res.instantiate(path, nullptr).destroy();  // its first use, if nothing used it yet
        const std::string again = text(res.instantiate(path, nullptr));
        // This overload is handed the parsed JSON and its file path, so it builds from the file's
        // content and not from what the first use left behind.
        const std::string fromFile = text(res.instantiate(res.json(path), res.file(path, ".json").string(), nullptr));
        EXPECT_EQ(again, fromFile) << path;
        EXPECT_NE(again.find("\n "), std::string::npos) << path << ": no components described";
    }
}

}  // namespace
