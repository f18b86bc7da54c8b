// The browser's workers (no threads: jobs run on the main loop), built here on the desktop on
// their own: a job never runs inside start(), only from the next runQueued(); a job started by a
// running job runs at once, so a job may wait on another's task; stopping runs what is queued with
// the stop requested. The analytics start-up's pattern (a continuation on a worker that waits for
// a second check) goes through without blocking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tasks/task.h"
#include "engine/tasks/workers.h"

namespace engine {
namespace {

TEST(BrowserWorkers, JobsRunFromTheNextFrameNeverInline) {
    Workers w;
    std::vector<std::string> order;
    w.start([&](std::stop_token) { order.push_back("first"); });
    order.push_back("started");
    EXPECT_EQ(w.running(), 1u);
    w.runQueued();
    order.push_back("frame 1");
    w.start([&](std::stop_token) { order.push_back("second"); });
    w.runQueued();
    EXPECT_EQ(order, (std::vector<std::string>{"started", "first", "frame 1", "second"}));
    EXPECT_EQ(w.running(), 0u);
}

TEST(BrowserWorkers, AJobStartedWhileAFrameRunsItsJobsWaitsForTheNextFrame) {
    Workers w;
    MainThreadQueue main;
    std::vector<std::string> order;
    // A task that ends in frame 1 whose continuation asks for a worker: that job is the next
    // frame's, as a continuation is never run inside the call that ended the task.
    auto first = runOnWorker(w, [&] { order.push_back("check"); });
    auto then = first.continueOnMainThread(
        main, [&](const Task<void>&) { runOnWorker(w, [&] { order.push_back("fetch"); }); });
    w.runQueued();
    main.drain();
    EXPECT_EQ(order, (std::vector<std::string>{"check"}));
    w.runQueued();
    EXPECT_EQ(order, (std::vector<std::string>{"check", "fetch"}));
    EXPECT_TRUE(then.succeeded());
}

TEST(BrowserWorkers, AContinuationOnAWorkerMayWaitForAnotherJob) {
    Workers w;
    std::vector<std::string> log;
    auto fixed = runOnWorker(w, [&] {
        log.push_back("fix");
        return 1;
    });
    auto cont = fixed.continueWith(w, [&](const Task<int>&) {
        // The analytics start-up checks again and waits for the answer on its worker.
        const int again = runOnWorker(w, [&] {
                              log.push_back("check");
                              return 2;
                          }).result();
        log.push_back("then " + std::to_string(again));
    });
    log.push_back("init returned");
    w.runQueued();  // the fix; its continuation is queued for the next frame
    EXPECT_FALSE(cont.ended());
    w.runQueued();
    EXPECT_TRUE(cont.succeeded());
    EXPECT_EQ(log, (std::vector<std::string>{"init returned", "fix", "check", "then 2"}));
}

TEST(BrowserWorkers, StoppingRunsWhatIsQueuedWithTheStopRequestedAndCallsTheHooks) {
    Workers w;
    bool sawStop = false;
    int hookCalls = 0;
    auto hook = w.onStop([&] { ++hookCalls; });
    auto task = runOnWorker(w, [&](std::stop_token t) {
        sawStop = t.stop_requested();
        if (sawStop) throw TaskCanceled();
    });
    w.stopAll();
    EXPECT_TRUE(sawStop);
    EXPECT_TRUE(task.canceled());
    EXPECT_EQ(hookCalls, 1);
    // Afterwards jobs start again, with a fresh token.
    bool stoppedAgain = true;
    w.start([&](std::stop_token t) { stoppedAgain = t.stop_requested(); });
    w.runQueued();
    EXPECT_FALSE(stoppedAgain);
}

}  // namespace
}  // namespace engine
