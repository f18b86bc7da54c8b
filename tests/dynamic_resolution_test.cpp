#include "engine/render/dynamic_resolution.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using engine::DynamicResolution;

namespace {
const std::vector<float> kPhone{2.77f, 2, 1.5f, 1};

// Draws frames for `seconds` of the caller's clock, each as long as `interval` says at the ratio
// in force; returns the ratios stepped to.
std::vector<float> play(DynamicResolution& d, double seconds, const std::function<int64_t(float)>& interval) {
    std::vector<float> stepped;
    for (int64_t t = 0; t < int64_t(seconds * 1e6);) {
        const int64_t us = interval(d.ratio());
        t += us;
        if (auto r = d.frame(us)) stepped.push_back(*r);
    }
    return stepped;
}

// A device bound by filling pixels: a frame costs `usPerPixel2` per squared ratio, and waits for
// the display's 60 Hz refresh when it is quicker than that.
std::function<int64_t(float)> fillBound(double usPerRatio2) {
    return [usPerRatio2](float r) { return std::max<int64_t>(16667, int64_t(usPerRatio2 * r * r)); };
}
}  // namespace

TEST(DynamicResolution, StepsDownOneRatioPerWindowUntilTheRateHolds) {
    struct Case {
        const char* device;
        double usPerRatio2;
        std::vector<float> steps;
        bool settled;
    } cases[] = {
        {"fills the sharpest at 60", 2000, {}, false},
        {"just under 55 at the sharpest", 2450, {2}, false},
        {"needs 1.5", 6000, {2, 1.5f}, false},
        {"too slow even at 1: stops there", 40000, {2, 1.5f, 1}, true},
    };
    for (const auto& c : cases) {
        DynamicResolution d(kPhone);
        const auto stepped = play(d, 20, fillBound(c.usPerRatio2));
        EXPECT_EQ(stepped, c.steps) << c.device;
        EXPECT_EQ(d.steps(), c.steps) << c.device;
        EXPECT_EQ(d.settled(), c.settled) << c.device;
    }
}

TEST(DynamicResolution, AtMostOneStepPerWindow) {
    DynamicResolution d(kPhone);
    const auto slow = fillBound(40000);
    int64_t t = 0, last = 0;
    while (t < 20000000) {
        const int64_t us = slow(d.ratio());
        t += us;
        if (d.frame(us)) {
            EXPECT_GE(t - last, DynamicResolution::kWindowUs) << "step " << d.steps().size();
            last = t;
        }
    }
    EXPECT_EQ(d.steps().size(), 3u);
}

TEST(DynamicResolution, AStepThatDidNotHelpEndsTheStepping) {
    // A rate capped at 30 (a battery saver) is not the pixels' fault: one step shows it, and the
    // picture is not blurred further.
    DynamicResolution d(kPhone);
    EXPECT_EQ(play(d, 20, [](float) { return int64_t(33333); }), std::vector<float>{2});
    EXPECT_TRUE(d.settled());

    // One window after a step no faster (a heavier screen came up) is not yet the verdict.
    DynamicResolution heavier(kPhone);
    int atTwo = 0;
    const auto stepped = play(heavier, 20, [&atTwo](float r) {
        if (r == 2 && ++atTwo <= 3 + 20) return int64_t(50000);
        return fillBound(6000)(r);
    });
    EXPECT_EQ(stepped, (std::vector<float>{2, 1.5f}));
}

TEST(DynamicResolution, OneLongFramePerWindowAndStopsAreNoSlowDevice) {
    // A 300 ms frame (a picture decoded on first draw) in every window of 60 Hz frames.
    DynamicResolution hitches(kPhone);
    int n = 0;
    EXPECT_TRUE(play(hitches, 20, [&n](float) { return ++n % 50 ? int64_t(16667) : int64_t(300000); }).empty());

    // Two halves of a window of frames under the rate would step; hidden between them, they do not.
    const auto under = fillBound(3000);  // 43 fps at the sharpest
    DynamicResolution whole(kPhone);
    EXPECT_EQ(play(whole, 1.2, under), std::vector<float>{2});
    DynamicResolution away(kPhone);
    EXPECT_TRUE(play(away, 0.6, under).empty());
    away.interrupt();
    EXPECT_TRUE(play(away, 0.6, under).empty());
    // A gap longer than a window (a stalled tab) drops the window under way just the same.
    EXPECT_FALSE(away.frame(2000000));
    EXPECT_TRUE(play(away, 0.6, under).empty());
    EXPECT_TRUE(away.steps().empty());
}

TEST(DynamicResolution, AFixedRatioNeverSteps) {
    // One ratio (a fixed choice, a 1x screen), or ratios given out of order.
    DynamicResolution fixed({2});
    EXPECT_TRUE(play(fixed, 10, fillBound(40000)).empty());
    EXPECT_TRUE(fixed.settled());
    EXPECT_FLOAT_EQ(fixed.ratio(), 2);

    DynamicResolution unordered({1.5f, 2, 1.5f, 1});
    EXPECT_EQ(play(unordered, 10, fillBound(40000)), std::vector<float>{1});
}
