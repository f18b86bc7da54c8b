// Tasks, the main-thread queue and the workers: continuations run where they are asked to, a
// worker's results reach the main thread only at the frame's drain, stopping joins a job blocked
// in a call that needs its stop hook, and the log and the singletons hold up under threads.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <set>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "engine/tasks/task.h"
#include "shell/game_context.h"
#include "shell/singleton.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// The second job posts a fourth during the drain. The first drain must count only the three
// already queued, or a job that keeps posting itself would hold up the frame for good.
TEST(MainThreadQueue, RunsInOrderAndLeavesWhatIsPostedMeanwhileForTheNextDrain) {
    MainThreadQueue q;
    std::vector<int> ran;
    q.post([&] { ran.push_back(1); });
    q.post([&] {
        ran.push_back(2);
        q.post([&] { ran.push_back(4); });
    });
    q.post([&] { ran.push_back(3); });
    EXPECT_EQ(q.drain(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(q.drain(), 1u);
    EXPECT_EQ(ran.back(), 4);
}

// The job that throws is used up and the exception leaves drain, but the job behind it stays
// queued, ahead of anything posted later: hence 1, then 2.
TEST(MainThreadQueue, WorkAfterOneThatThrowsRunsNextTimeFirst) {
    MainThreadQueue q;
    std::vector<int> ran;
    q.post([] { throw std::runtime_error("boom"); });
    q.post([&] { ran.push_back(1); });
    EXPECT_THROW(q.drain(), std::runtime_error);
    q.post([&] { ran.push_back(2); });
    q.drain();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

// The first drain runs three jobs: a's adds "1" and posts "3", b's adds "2", and b's second
// cancels a. That cancel has to reach the job posted during this same drain. Afterwards "4" has no
// owner, so cancelling b removes only "5".
TEST(MainThreadQueue, AnOwnerTakesBackWhatHasNotRunEvenWhatADrainPosted) {
    MainThreadQueue q;
    std::string seen;
    int a = 0, b = 0;
    q.post(&a, [&] {
        seen += "1";
        q.post(&a, [&] { seen += "3"; });
    });
    q.post(&b, [&] { seen += "2"; });
    q.post(&b, [&] { q.cancel(&a); });
    EXPECT_EQ(q.drain(), 3u);
    EXPECT_EQ(seen, "12");
    EXPECT_EQ(q.drain(), 0u);  // "3" was posted by the drain and cancelled by its owner
    q.post(nullptr, [&] { seen += "4"; });
    q.post(&b, [&] { seen += "5"; });
    q.cancel(&b);
    EXPECT_EQ(q.drain(), 1u);
    EXPECT_EQ(seen, "124");
}

TEST(MainThreadQueue, PostsFromOtherThreads) {
    MainThreadQueue q;
    // A plain int is enough, because the other thread only posts and the increments all run in
    // drain on this thread.
    int ran = 0;
    std::thread t([&] {
        for (int i = 0; i < 1000; ++i) q.post(nullptr, [&] { ++ran; });
    });
    t.join();
    EXPECT_EQ(q.drain(), 1000u);
    EXPECT_EQ(ran, 1000);
}

class TaskTest : public quorl_test::EngineTest {};

TEST_F(TaskTest, AMainThreadContinuationRunsAtTheFramesDrainOnTheMainThread) {
    const auto main = std::this_thread::get_id();
    std::thread::id workerId, continuationId;
    auto work = runOnWorker(eng().workers(), [&] {
        workerId = std::this_thread::get_id();
        return 41;
    });
    std::atomic<bool> ran{false};
    auto next = work.continueOnMainThread(eng().mainThread(), [&](const Task<int>& t) {
        continuationId = std::this_thread::get_id();
        ran = true;
        return t.result() + 1;
    });
    // This waits for the worker job alone. The single frame below is enough only if the
    // continuation is already queued when wait returns.
    work.wait();
    EXPECT_NE(workerId, main);
    EXPECT_FALSE(ran);  // not before a frame drains the queue
    frames(1);
    EXPECT_TRUE(ran);
    EXPECT_EQ(continuationId, main);
    EXPECT_EQ(next.result(), 42);
}

TEST_F(TaskTest, OutcomesReachTheContinuationAndItsTask) {
    // The return type is spelled out because a lambda that only throws would be deduced to return
    // void, giving a task of another type.
    auto faulted = runOnWorker(eng().workers(), []() -> int { throw std::runtime_error("no"); });
    auto canceled = runOnWorker(eng().workers(), []() -> int { throw TaskCanceled(); });
    TaskStatus seenFaulted = TaskStatus::Running, seenCanceled = TaskStatus::Running;
    // This continuation only looks at the status and never asks for the result, so its own task
    // succeeds although the one before it faulted.
    auto a = faulted.continueOnMainThread(eng().mainThread(),
                                          [&](const Task<int>& t) { seenFaulted = t.status(); });
    auto b = canceled.continueOnMainThread(eng().mainThread(), [&](const Task<int>& t) {
        seenCanceled = t.status();
        t.result();  // rethrows: this task is cancelled in turn
    });
    faulted.wait();
    canceled.wait();
    frames(1);
    EXPECT_EQ(seenFaulted, TaskStatus::Faulted);
    EXPECT_EQ(seenCanceled, TaskStatus::Canceled);
    EXPECT_TRUE(a.succeeded());
    EXPECT_TRUE(b.canceled());
    EXPECT_THROW(faulted.result(), std::runtime_error);
}

// The first task has ended before continueWith is called, so running the continuation at once on
// the calling thread would be the easy mistake. result() is read without a wait, so it must itself
// block until the worker has computed 1 + 1.
TEST_F(TaskTest, AWorkerContinuationRunsOffTheMainThreadEvenForAnEndedTask) {
    auto done = Task<int>::fromResult(1);
    const auto main = std::this_thread::get_id();
    auto next = done.continueWith(eng().workers(), [&](const Task<int>& t) {
        EXPECT_NE(std::this_thread::get_id(), main);
        return t.result() + 1;
    });
    EXPECT_EQ(next.result(), 2);
}

// One call of the hook is not enough: the first two return without waking the job, and the third
// sets woken. stopAll must therefore keep calling until the job has returned, and the count may go
// past 3 before it notices.
TEST_F(TaskTest, StoppingCallsTheHookUntilABlockedJobReturnsThenJoins) {
    // A job that only its hook can wake, and that begins to block after the first call of it.
    std::mutex m;
    std::condition_variable cv;
    bool woken = false;
    std::atomic<int> hookCalls{0};
    std::atomic<bool> started{false};
    auto task = runOnWorker(eng().workers(), [&](std::stop_token) {
        auto hook = eng().workers().onStop([&] {
            if (++hookCalls < 3) return;  // missed, as a stop can be just before a blocking call
            // Setting the flag under the lock keeps the wake-up from falling between the job's
            // check of woken and its going to sleep.
            std::lock_guard l(m);
            woken = true;
            cv.notify_all();
        });
        // Raised only after the hook is registered, so stopAll below cannot begin before there is
        // a hook to call.
        started = true;
        std::unique_lock l(m);
        cv.wait(l, [&] { return woken; });
    });
    while (!started) std::this_thread::yield();
    eng().workers().stopAll();
    EXPECT_TRUE(task.succeeded());
    EXPECT_GE(hookCalls, 3);
    EXPECT_EQ(eng().workers().running(), 0u);
    // Jobs may start again afterwards.
    EXPECT_EQ(runOnWorker(eng().workers(), [] { return 5; }).result(), 5);
}

// The outer job spins until the stop is requested, which places its start of the inner one inside
// stopAll. Since stopAll joins the outer job, inner can be read afterwards without a lock, and it
// must be a real task that ended as cancelled, not an empty one.
TEST_F(TaskTest, JobsStartedWhileStoppingAreCancelled) {
    Task<void> inner;
    auto outer = runOnWorker(eng().workers(), [&](std::stop_token stop) {
        while (!stop.stop_requested()) std::this_thread::yield();
        inner = runOnWorker(eng().workers(), [] {});
    });
    eng().workers().stopAll();
    ASSERT_TRUE(inner.valid());
    EXPECT_TRUE(inner.canceled());
}

TEST(Log, LinesFromManyThreadsArriveWhole) {
    Log log;
    log.setQuiet(true);
    log.keepFrom(0);  // more lines than the history holds otherwise
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i)
                log.info("thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    for (auto& th : threads) th.join();
    const auto lines = log.lines();
    // Four threads write 500 lines each. The count would show a lost line, and the number of
    // distinct texts one that was doubled.
    ASSERT_EQ(lines.size(), 2000u);
    std::set<std::string> distinct;
    for (const auto& l : lines) distinct.insert(l.text);
    EXPECT_EQ(distinct.size(), 2000u);
    // The index counts from the first line kept: 2000 - 1990 leaves 10, and a start past the end
    // gives an empty list.
    EXPECT_EQ(log.linesFrom(1990).size(), 10u);
    EXPECT_TRUE(log.linesFrom(5000).empty());
}

// Counts its constructions, so a second object shows up even if the threads end with the same
// pointer.
struct Counted : Mirrowen::Single<Counted> {
    static inline std::atomic<int> made{0};
    Counted() {
        ++made;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // widen the window of a race
    }
};

// Four threads spin on go so that their first calls of Instance fall close together, and the round
// is repeated because a race need not show every time. One construction and one address in the set
// mean they shared the object.
TEST(Singletons, RacingFirstReadsMakeOneObject) {
    for (int round = 0; round < 20; ++round) {
        // The counter is static and outlives the object, so each round has to clear it.
        Counted::made = 0;
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        std::set<Counted*> seen;
        std::mutex m;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                while (!go) std::this_thread::yield();
                Counted* c = &Counted::Instance();
                std::lock_guard l(m);
                seen.insert(c);
            });
        go = true;
        for (auto& th : threads) th.join();
        EXPECT_EQ(Counted::made, 1);
        EXPECT_EQ(seen.size(), 1u);
        // Destroys the object so that the next round races on a first read again.
        quorl::resetSingletons();
        EXPECT_FALSE(Counted::Exists());
    }
}

}  // namespace
