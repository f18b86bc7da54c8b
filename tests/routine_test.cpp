// Routines, delayed calls and the frame clock, driven through whole engine frames.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"

namespace quorl_test {
namespace {

using engine::Component;
using engine::NextFrame;
using engine::Routine;
using engine::Time;
using engine::WaitGame;
using engine::WaitReal;

// Counts how many coroutine frames are alive, so a test can see a stopped routine being released.
struct FrameGuard {
    // Points at a counter inside the runner, so a coroutine frame that holds a guard has to be
    // destroyed before its runner is freed.
    int* alive;
    explicit FrameGuard(int* a) : alive(a) { ++*alive; }
    ~FrameGuard() { --*alive; }
};

// The routines are member coroutines, so each suspended one keeps a pointer to its runner.
// Resuming one after the runner is freed would write through a dead object, which is why the tests
// on destruction matter.
class Runner : public Component {
public:
    // Shared, so a test can still read the log once the runner is freed.
    std::shared_ptr<std::vector<std::string>> sharedLog = std::make_shared<std::vector<std::string>>();
    // Bound to the vector that sharedLog owns. Members are initialised in declaration order, so
    // this must stay below sharedLog.
    std::vector<std::string>& log = *sharedLog;
    std::vector<int64_t> resumedAtUs;  // game time at each resume after a wait
    int framesAlive = 0;

    // The tag is taken by value because the coroutine outlives the call. A reference would point
    // at the caller's temporary string, which is gone by the time the wait ends.
    Routine waitGame(double s, std::string tag) {
        // A local of the coroutine body, so its destructor runs both when the routine finishes and
        // when a suspended routine is destroyed by a stop.
        FrameGuard g(&framesAlive);
        log.push_back(tag + " start");
        co_await WaitGame{s};
        resumedAtUs.push_back(engine().time().gameUs());
        log.push_back(tag + " end");
    }
    Routine waitReal(double s, std::string tag) {
        FrameGuard g(&framesAlive);
        log.push_back(tag + " start");
        co_await WaitReal{s};
        log.push_back(tag + " end");
    }
    // Counts before it waits, so the start itself accounts for one. The loop has no exit: the
    // routine ends only by being stopped or released, and the caller's counter must outlive it.
    Routine everyFrame(int* count) {
        for (;;) {
            ++*count;
            co_await NextFrame{};
        }
    }
    Routine twoZeroWaits(std::string tag) {
        co_await WaitGame{0};
        log.push_back(tag + " one");
        co_await WaitGame{0};
        log.push_back(tag + " two");
    }
    Routine stopsItself() {
        FrameGuard g(&framesAlive);
        log.push_back("self start");
        // Called while this very coroutine is executing, so its frame can't be released here; the
        // body runs on to the next wait.
        engine().routines().stop(*this, "Self");
        log.push_back("self after stop");  // a stop takes effect at the next wait
        co_await NextFrame{};
        log.push_back("self resumed");
    }
    // The child is started from inside the parent's own run and goes to its first wait before
    // start returns, so "child start" lands between the two parent lines. The child's shorter wait
    // then puts "child end" ahead of "parent end".
    Routine startsChild() {
        log.push_back("parent start");
        engine().routines().start(*this, "Child", waitGame(0.1, "child"));
        log.push_back("parent after child");
        co_await WaitGame{0.2};
        log.push_back("parent end");
    }
    Routine stopsOther(std::string other) {
        // Half a second, to match the victim's wait so that both fall due in the same frame.
        co_await WaitGame{0.5};
        log.push_back("stopper");
        engine().routines().stop(*this, other);
    }
    Routine destroysOwnNode() {
        FrameGuard g(&framesAlive);
        co_await WaitGame{0.1};
        // Marks the node destroyed but doesn't free it until the frame ends, so the log write
        // after it still reaches a live runner.
        node().destroy();
        log.push_back("destroyed own node");
        co_await NextFrame{};
        log.push_back("resumed after own destroy");
    }
    Routine throwsAfter(double s) {  // s < 0: throws before its first wait
        // A negative value skips the wait, so the exception leaves through start. Otherwise it is
        // thrown on a later resume and leaves through the frame that resumed it.
        if (s >= 0) co_await WaitGame{s};
        throw std::runtime_error("routine failed");
    }
};

class StepCounter : public Component {
public:
    StepCounter() : Component(FixedUpdate) {}
    int steps = 0;
    float lastDt = 0;
    void fixedUpdate(float dt) override {
        ++steps;
        lastDt = dt;
    }
};

// The three references depend on each other in declaration order: the runner is added to the node
// created just above it. Once a test destroys the node and runs a frame, `node` and `r` dangle and
// must not be used.
class RoutineTest : public EngineTest {
protected:
    engine::Node& node = scene().create("Owner");
    Runner& r = node.add<Runner>();
    engine::Scheduler& sched = eng().routines();

    // Tells only whether the line occurs, not where or how often. Tests that care about order or
    // repeats compare the whole log instead.
    bool logged(const std::string& line) const {
        return std::find(r.log.begin(), r.log.end(), line) != r.log.end();
    }
};

// --- Waits and clocks ------------------------------------------------------------------------

TEST_F(RoutineTest, StartRunsToTheFirstWaitBeforeReturning) {
    sched.start(r, "W", r.waitGame(1.0, "w"));
    EXPECT_EQ(r.log, (std::vector<std::string>{"w start"}));
    EXPECT_TRUE(sched.isRunning(r, "W"));
}

TEST_F(RoutineTest, OneSecondWaitAtSixtyFpsResumesOnTheFrameThatReachesOneSecond) {
    sched.start(r, "W", r.waitGame(1.0, "w"));
    frames(59);  // 983 333 µs
    EXPECT_FALSE(logged("w end"));
    frames(1);  // exactly 1 000 000 µs
    ASSERT_TRUE(logged("w end"));
    EXPECT_EQ(r.resumedAtUs, (std::vector<int64_t>{1000000}));
    EXPECT_FALSE(sched.isRunning(r, "W"));
}

TEST_F(RoutineTest, WaitOfOneMicrosecondPastAFrameGoesToTheNextFrame) {
    // 500 001 µs: the two capped frames reach 500 000, one short, and the 1 µs step then lands
    // exactly on the due time.
    sched.start(r, "W", r.waitGame(0.500001, "w"));
    stepUs(250000);  // two frames at the per-frame cap of game time
    stepUs(250000);
    EXPECT_FALSE(logged("w end"));
    stepUs(1);
    EXPECT_TRUE(logged("w end"));
    EXPECT_EQ(r.resumedAtUs, (std::vector<int64_t>{500001}));
}

TEST_F(RoutineTest, GameWaitsFollowTheTimeScaleAndRealWaitsDoNot) {
    struct Case {
        float scale;
        int framesForGameSecond;
    };
    for (const Case c : {Case{1, 60}, Case{2, 30}, Case{0.5f, 120}}) {
        SCOPED_TRACE(c.scale);
        // Without this, "game end" from the previous case would satisfy or break the checks of the
        // next one.
        r.log.clear();
        eng().time().setTimeScale(c.scale);
        sched.start(r, "G", r.waitGame(1.0, "game"));
        sched.start(r, "R", r.waitReal(1.0, "real"));
        frames(c.framesForGameSecond - 1);
        EXPECT_FALSE(logged("game end"));
        frames(1);
        EXPECT_TRUE(logged("game end"));
        // Tops the run up to 60 real frames. At scale 2 the game wait took 30, so 30 more follow;
        // at scale 0.5 it took 120, the real wait ended long before, and min makes this zero
        // rather than negative.
        frames(60 - std::min(60, c.framesForGameSecond));
        EXPECT_TRUE(logged("real end"));
        sched.stop(r, "R");
    }
}

TEST_F(RoutineTest, TimeScaleZeroFreezesGameWaitsWhileRealWaitsGoOn) {
    sched.start(r, "G", r.waitGame(0.5, "game"));
    sched.start(r, "R", r.waitReal(0.5, "real"));
    eng().time().setTimeScale(0);
    // Ten real seconds, far past both waits. It is also a whole number of seconds, so the next 29
    // and 30 frames still add up to 483 333 and 500 000 µs of game time.
    frames(600);
    EXPECT_TRUE(logged("real end"));
    EXPECT_FALSE(logged("game end"));
    EXPECT_EQ(eng().time().gameUs(), 0);
    eng().time().setTimeScale(1);
    frames(29);
    EXPECT_FALSE(logged("game end"));
    frames(1);
    EXPECT_TRUE(logged("game end"));
}

TEST_F(RoutineTest, ARoutineResumesAtMostOncePerFrame) {
    int count = 0;
    sched.start(r, "F", r.everyFrame(&count));
    EXPECT_EQ(count, 1);
    frames(3);
    EXPECT_EQ(count, 4);
    stepUs(0);  // a zero-length frame is still a frame
    EXPECT_EQ(count, 5);

    // Zero waits, one after the other, take one frame each.
    sched.start(r, "Z", r.twoZeroWaits("z"));
    // Even a wait of zero suspends, so start returns before the first line is logged.
    EXPECT_TRUE(r.log.empty());
    frames(1);
    EXPECT_EQ(r.log, (std::vector<std::string>{"z one"}));
    frames(1);
    EXPECT_EQ(r.log, (std::vector<std::string>{"z one", "z two"}));
}

// --- Stopping ----------------------------------------------------------------------------------

TEST_F(RoutineTest, StopByNameCancelsThePendingStepAndReleasesTheRoutine) {
    sched.start(r, "A", r.waitGame(1.0, "a"));
    sched.start(r, "B", r.waitGame(1.0, "b"));
    EXPECT_EQ(r.framesAlive, 2);
    sched.stop(r, "A");
    EXPECT_FALSE(sched.isRunning(r, "A"));
    // The stopped routine was suspended, so its frame is released inside stop itself, with no
    // engine frame run in between.
    EXPECT_EQ(r.framesAlive, 1);
    frames(120);
    EXPECT_FALSE(logged("a end"));
    EXPECT_TRUE(logged("b end"));
    EXPECT_EQ(r.framesAlive, 0);
    EXPECT_EQ(sched.runningCount(), 0);
}

// A name is a label and not a unique key: starting it again doesn't replace the first routine, and
// one stop reaches both.
TEST_F(RoutineTest, ANameStartedTwiceRunsTwiceAndStopsTogether) {
    sched.start(r, "W", r.waitGame(0.5, "first"));
    sched.start(r, "W", r.waitGame(1.0, "second"));
    EXPECT_EQ(sched.runningCount(), 2);
    frames(60);
    EXPECT_TRUE(logged("first end"));
    EXPECT_TRUE(logged("second end"));

    sched.start(r, "W", r.waitGame(0.5, "third"));
    sched.start(r, "W", r.waitGame(0.5, "fourth"));
    sched.stop(r, "W");
    frames(60);
    EXPECT_FALSE(logged("third end"));
    EXPECT_FALSE(logged("fourth end"));
    EXPECT_EQ(r.framesAlive, 0);
}

TEST_F(RoutineTest, ARoutineMayStopItselfOrStartAnotherFromInside) {
    sched.start(r, "Self", r.stopsItself());
    // The stop took effect at the routine's first wait, which was reached before start returned.
    EXPECT_FALSE(sched.isRunning(r, "Self"));
    sched.start(r, "Parent", r.startsChild());
    // Enough for both waits: the child is due at frame 6 (0.1 s) and the parent at frame 12 (0.2
    // s).
    frames(30);
    EXPECT_EQ(r.log, (std::vector<std::string>{"self start", "self after stop", "parent start", "child start",
                                               "parent after child", "child end", "parent end"}));
    EXPECT_EQ(r.framesAlive, 0);
}

TEST_F(RoutineTest, ARoutineStoppedEarlierInTheSamePassDoesNotResume) {
    // Both are due in the same frame; the stopper was started first, so it runs first.
    sched.start(r, "Stopper", r.stopsOther("Victim"));
    sched.start(r, "Victim", r.waitGame(0.5, "victim"));
    frames(30);
    EXPECT_TRUE(logged("stopper"));
    EXPECT_FALSE(logged("victim end"));
    // Only the victim holds a guard, so zero here means that its frame was released although it
    // was already due in the pass that stopped it.
    EXPECT_EQ(r.framesAlive, 0);
}

TEST_F(RoutineTest, DestroyingTheOwnersNodeStopsItsRoutines) {
    engine::Node& child = scene().create("Child", &node);
    Runner& inner = child.add<Runner>();
    sched.start(inner, "W", inner.waitGame(0.5, "w"));
    // Still in its first wait of 0.1 s when the parent is destroyed, so it is stopped from outside
    // and never reaches its own destroy call.
    sched.start(r, "Own", r.destroysOwnNode());
    node.destroy();  // the parent: the child's runner goes with it
    EXPECT_FALSE(sched.isRunning(inner, "W"));
    EXPECT_FALSE(sched.isRunning(r, "Own"));
    EXPECT_EQ(sched.runningCount(), 0);
    frames(60);  // the owners are freed at the end of the first frame; nothing may touch them
    // Asks the scene and not `node` or `r`, since both refer to freed objects by now.
    EXPECT_EQ(scene().findAnywhere("Owner"), nullptr);
}

TEST(RoutineOwnerTest, ARoutineThatDestroysItsOwnNodeEndsAtItsNextWait) {
    // Separate from the fixture, whose runner is never destroyed.
    struct Probe : EngineTest {
        // Needed only to make the fixture concrete. The probe is built by hand, so gtest runs
        // neither this body nor SetUp and TearDown on it.
        void TestBody() override {}
        void run() {
            auto& n = scene().create("Owner");
            auto& r = n.add<Runner>();
            const auto log = r.sharedLog;  // outlives the runner
            eng().routines().start(r, "Own", r.destroysOwnNode());
            frames(6);  // 0.1 s: the routine destroys its node, then waits
            // One entry exactly: "resumed after own destroy" must not follow. The vector is read
            // through the copied pointer because the runner is already freed.
            ASSERT_EQ(*log, (std::vector<std::string>{"destroyed own node"}));
            EXPECT_EQ(eng().routines().runningCount(), 0);
            EXPECT_EQ(scene().liveObjects(), 0u);
            // Gives any routine left behind the chance to resume on the freed runner.
            frames(10);
        }
    } probe;
    probe.run();
}

TEST_F(RoutineTest, DeactivatingTheOwnersNodeStopsItsRoutinesForGood) {
    engine::Node& parent = scene().create("Parent");
    node.setParent(&parent);
    sched.start(r, "W", r.waitGame(0.5, "w"));
    // Deactivation ends the routine instead of pausing it, so switching the parent on again below
    // brings nothing back, even well past the 0.5 s.
    parent.setActive(false);  // an ancestor is enough
    EXPECT_FALSE(sched.isRunning(r, "W"));
    parent.setActive(true);
    frames(60);
    EXPECT_FALSE(logged("w end"));
    EXPECT_EQ(r.framesAlive, 0);
}

TEST_F(RoutineTest, StartingOnARemovedComponentRunsNothing) {
    Runner& gone = node.add<Runner>();
    // Removed but not yet freed, so the reference may still be used until the next frame runs.
    // Neither the routine nor the call may be registered for it.
    node.remove(gone);
    sched.start(gone, "W", gone.waitGame(0.1, "w"));
    sched.invoke(gone, "I", 0.1, [] { FAIL() << "a removed component's call ran"; });
    EXPECT_EQ(sched.runningCount(), 0);
    EXPECT_FALSE(sched.isInvoking(gone, "I"));
    frames(30);  // `gone` is freed after the first frame
}

TEST_F(RoutineTest, AnExceptionInARoutineReachesTheCallerAndTheSchedulerGoesOn) {
    // Throws before any wait, so the exception comes out of start, and the name must not stay
    // registered as running.
    EXPECT_THROW(sched.start(r, "Now", r.throwsAfter(-1)), std::runtime_error);
    EXPECT_FALSE(sched.isRunning(r, "Now"));
    sched.start(r, "Later", r.throwsAfter(0.1));
    sched.start(r, "Other", r.waitGame(0.5, "other"));
    // The 0.1 s wait ends at the sixth frame, and the exception passes out of the frame call.
    // "Other", not due until 0.5 s, must survive it.
    EXPECT_THROW(frames(6), std::runtime_error);
    EXPECT_FALSE(sched.isRunning(r, "Later"));
    EXPECT_TRUE(sched.isRunning(r, "Other"));
    sched.stop(r, "Other");
    EXPECT_EQ(r.framesAlive, 0) << "a stop after the failure releases the routine at once";
    sched.start(r, "Again", r.waitGame(0.1, "again"));
    frames(6);
    EXPECT_TRUE(logged("again end"));
}

// --- Delayed calls -------------------------------------------------------------------------------

TEST_F(RoutineTest, ADelayedCallFiresOnceAfterGameTime) {
    int calls = 0;
    sched.invoke(r, "Ping", 0.5, [&] { ++calls; });
    EXPECT_TRUE(sched.isInvoking(r, "Ping"));
    // Two seconds of frames pass at scale zero without using up any of the delay, so the full 30
    // frames are still needed afterwards.
    eng().time().setTimeScale(0);
    frames(120);
    EXPECT_EQ(calls, 0);
    eng().time().setTimeScale(1);
    frames(29);
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(sched.isInvoking(r, "Ping"));
    frames(120);
    EXPECT_EQ(calls, 1);
}

TEST_F(RoutineTest, CancelInvokeStopsOnlyThatName) {
    std::vector<std::string> calls;
    sched.invoke(r, "A", 0.2, [&] { calls.push_back("a"); });
    sched.invoke(r, "B", 0.2, [&] { calls.push_back("b"); });
    // Shares its name with a delayed call on the same owner, to show that the two kinds are looked
    // up separately.
    sched.start(r, "A", r.waitGame(0.2, "routine named A"));
    sched.cancelInvoke(r, "A");
    EXPECT_FALSE(sched.isInvoking(r, "A"));
    EXPECT_TRUE(sched.isRunning(r, "A")) << "a routine of the same name is not a delayed call";
    frames(30);
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
    EXPECT_TRUE(logged("routine named A end"));
}

// Unlike a routine, a delayed call isn't tied to the active flag. Both are due at frame 60 and the
// node goes inactive at frame 30: the call still fires, the routine is gone.
TEST_F(RoutineTest, ADelayedCallKeepsCountingWhileItsNodeIsInactive) {
    int calls = 0;
    sched.invoke(r, "Ping", 1.0, [&] { ++calls; });
    sched.start(r, "W", r.waitGame(1.0, "w"));
    frames(30);
    node.setActive(false);
    EXPECT_TRUE(sched.isInvoking(r, "Ping"));
    EXPECT_FALSE(sched.isRunning(r, "W"));
    frames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(logged("w end"));
}

TEST_F(RoutineTest, ADelayedCallDiesWithItsOwner) {
    sched.invoke(r, "Ping", 0.1, [] { FAIL() << "a destroyed owner's call ran"; });
    node.destroy();
    EXPECT_FALSE(sched.isInvoking(r, "Ping"));
    frames(30);
}

TEST_F(RoutineTest, ADelayedCallMayScheduleItselfAgain) {
    int calls = 0;
    // A std::function and not auto, because the lambda has to name itself. It captures `tick` and
    // `calls` by reference, so both must outlive the frames that run it.
    std::function<void()> tick = [&] {
        // The first and second runs schedule another; on the third, 3 < 3 is false and the chain
        // ends. The calls fall at 0.1, 0.2 and 0.3 s.
        if (++calls < 3) sched.invoke(r, "Tick", 0.1, tick);
    };
    sched.invoke(r, "Tick", 0.1, tick);
    frames(6);
    EXPECT_EQ(calls, 1) << "the call scheduled from inside waits its own 0.1 s";
    frames(60);
    EXPECT_EQ(calls, 3);
}

// --- Fixed steps -------------------------------------------------------------------------------

class FixedStepTest : public EngineTest {
protected:
    StepCounter& counter = scene().create("Counter").add<StepCounter>();
};

TEST_F(FixedStepTest, StepsAre20msOfGameTime) {
    struct Case {
        float scale;
        int frames;
        int steps;
    };
    // Steps are game time divided by 20 000 µs: 60 frames at scale 0.5 give 500 000 µs, so 25.
    // Each case is a whole number of steps, so no remainder leaks into the next one.
    for (const Case c : {Case{1, 60, 50}, Case{0.5f, 60, 25}, Case{2, 30, 50}, Case{0, 600, 0}}) {
        SCOPED_TRACE(c.scale);
        counter.steps = 0;
        eng().time().setTimeScale(c.scale);
        // The clock runs on from case to case, so only the difference can be compared.
        const int64_t before = eng().time().gameUs();
        frames(c.frames);
        EXPECT_EQ(counter.steps, c.steps);
        EXPECT_EQ(eng().time().gameUs() - before, int64_t(c.steps) * Time::kFixedStepUs);
    }
    // The step is passed in seconds. The value is left from an earlier case, as the last one runs
    // no steps.
    EXPECT_FLOAT_EQ(counter.lastDt, 0.02f);
}

TEST_F(FixedStepTest, StepsPerFrameFollowTheAccumulatedTime) {
    // 1/60 s frames: the first has too little for a step, then one per frame; six frames are
    // exactly 0.1 s, five steps with nothing left over, so the seventh has none again.
    std::vector<int> perFrame;
    for (int i = 0; i < 7; ++i) {
        const int before = counter.steps;
        frames(1);
        perFrame.push_back(counter.steps - before);
    }
    EXPECT_EQ(perFrame, (std::vector<int>{0, 1, 1, 1, 1, 1, 0}));

    // The seventh frame's 16 666 µs are carried: 3 334 µs more make exactly one step.
    struct Case {
        int64_t us;
        int steps;
    };
    // The order matters, since each case starts from what the last one left: 16 666 + 3 334 is one
    // step with 0 left; 45 000 is two with 5 000 left; 14 999 more makes 19 999, no step; 1 more
    // completes it.
    for (const Case c : {Case{3334, 1}, Case{45000, 2}, Case{14999, 0}, Case{1, 1}}) {
        SCOPED_TRACE(c.us);
        counter.steps = 0;
        stepUs(c.us);
        EXPECT_EQ(counter.steps, c.steps);
    }
}

TEST_F(FixedStepTest, AHugeStallIsCappedAndDoesNotSpiral) {
    stepUs(10'000'000);
    EXPECT_EQ(counter.steps, Time::kMaxStepsPerFrame);
    EXPECT_EQ(eng().time().gameDeltaUs(), Time::kMaxGameDeltaUs);
    counter.steps = 0;
    frames(1);
    // Less than one step may legitimately be carried over. With a frame of at most 16 667 µs that
    // stays under 40 000 µs, so a second step would mean that backlog was kept.
    EXPECT_LE(counter.steps, 1) << "the stall's backlog must not be carried into later frames";
    counter.steps = 0;
    frames(59);
    EXPECT_LE(counter.steps, 50);
}

TEST_F(FixedStepTest, OddTimeScalesNeverMoveTimeBackwardsOrTooFar) {
    struct Case {
        float scale;
        int64_t expectedDelta;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The infinite scale comes last on purpose, because the zero-length frame after the loop
    // relies on it still being set.
    for (const Case c :
         {Case{-3, 0}, Case{nan, 0}, Case{1e30f, Time::kMaxGameDeltaUs}, Case{inf, Time::kMaxGameDeltaUs}}) {
        SCOPED_TRACE(c.scale);
        eng().time().setTimeScale(c.scale);
        const int64_t before = eng().time().gameUs();
        stepUs(16667);
        EXPECT_EQ(eng().time().gameDeltaUs(), c.expectedDelta);
        EXPECT_EQ(eng().time().gameUs() - before, c.expectedDelta);
        EXPECT_FALSE(std::isnan(eng().time().timeScale()));
    }
    // Infinity times zero is NaN in floating point, so a plain product of scale and frame time
    // would not give zero here.
    stepUs(0);  // still at an infinite scale: a zero-length frame moves nothing
    EXPECT_EQ(eng().time().gameDeltaUs(), 0);
    eng().time().setTimeScale(1);  // and nothing odd is carried into ordinary frames
    stepUs(16667);
    EXPECT_EQ(eng().time().gameDeltaUs(), 16667);
}

}  // namespace
}  // namespace quorl_test
