#include "engine/time/frame_pacer.h"

#include <gtest/gtest.h>

using engine::FramePacer;

namespace {
// Runs `frames` frames that each take `busyUs` before their present returns; returns the last sleep.
int64_t run(FramePacer& p, int frames, int64_t busyUs, bool still) {
    int64_t t = 0, sleep = 0;
    for (int i = 0; i < frames; ++i) {
        p.frameStarted(t);
        t += busyUs;
        sleep = p.afterPresent(t, still);
        t += sleep;
    }
    return sleep;
}
}  // namespace

TEST(FramePacer, CapsAtTheDisplayRateOnlyWhereVsyncIsNotHonoured) {
    struct Case {
        int64_t busyUs;  // a present that returns at once, or one that waits for the display
        bool vsync;
        int64_t sleepUs;
    } cases[] = {{2000, false, 16666 - 2000}, {16600, true, 0}, {20000, true, 0}};
    for (const auto& c : cases) {
        FramePacer p(60);
        const int64_t sleep = run(p, 40, c.busyUs, false);
        EXPECT_EQ(p.vsyncHonoured(), c.vsync) << c.busyUs;
        EXPECT_EQ(sleep, c.sleepUs) << c.busyUs;
    }
}

TEST(FramePacer, StillScreensDrawThirtyFramesASecond) {
    FramePacer noVsync(60);
    run(noVsync, 40, 2000, false);
    EXPECT_EQ(run(noVsync, 5, 2000, true), FramePacer::kStillPeriodUs - 2000);

    // With vsync the sleep ends half a period early, so the present lands on the second period.
    FramePacer vsync(60);
    run(vsync, 40, 16666, false);
    EXPECT_EQ(run(vsync, 5, 16666, true), FramePacer::kStillPeriodUs - 8333 - 16666);

    // A still screen drawn on a display slower than 30 Hz is not slowed further.
    FramePacer slow(24);
    run(slow, 40, 1000, false);
    EXPECT_EQ(run(slow, 5, 1000, true), 1000000 / 24 - 1000);
}

// A frame the window kept (nothing changed) waited for no display: the sleep takes its place, with
// vsync or without, and such frames say nothing about vsync.
TEST(FramePacer, KeptFramesSleepTheirPeriod) {
    FramePacer vsync(60);
    run(vsync, 40, 16666, false);
    for (bool still : {false, true}) {
        vsync.frameStarted(0);
        const int64_t period = still ? FramePacer::kStillPeriodUs : 16666;
        EXPECT_EQ(vsync.afterPresent(500, still, false), period - 500) << still;
    }
    FramePacer probing(60);
    for (int i = 0; i < 40; ++i) {
        probing.frameStarted(0);
        probing.afterPresent(16600, false, false);
    }
    EXPECT_EQ(run(probing, 40, 16666, false), 0);
    EXPECT_TRUE(probing.vsyncHonoured());
}
