// What the platform launches is reaped once it ends: no zombie stays behind. What it records for
// scripts stays bounded when nothing reads it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <time.h>

#include <cerrno>

#include "engine/platform/platform.h"

namespace {

TEST(Platform, ALaunchedProgramIsReapedWhenItEnds) {
    engine::Platform platform;
    platform.setLaunchEnabled(true);
    platform.setLauncher("true");
    for (int i = 0; i < 3; ++i) platform.openUrl("https://example.com/" + std::to_string(i));
    // The programs end on their own; the frame's non-blocking reap collects them as they do.
    const timespec ms{0, 1000000};
    for (int tries = 0; platform.reapLaunched() > 0 && tries < 10000; ++tries) nanosleep(&ms, nullptr);
    EXPECT_EQ(platform.reapLaunched(), 0u);
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a child was left unreaped";
    EXPECT_EQ(errno, ECHILD);
    EXPECT_EQ(platform.openedUrls().size(), 3u);
}

TEST(Platform, TheHapticsRecordKeepsTheLatestWhenNobodyTakesIt) {
    engine::Platform platform;
    const size_t keptMost = 4096;
    for (size_t i = 0; i < keptMost + 10; ++i) platform.vibrate();
    platform.haptic("selection");
    const auto kept = platform.takeHaptics();
    ASSERT_EQ(kept.size(), keptMost);
    EXPECT_EQ(kept.front(), "vibrate");
    EXPECT_EQ(kept.back(), "haptic selection");
    EXPECT_TRUE(platform.takeHaptics().empty());
}

}  // namespace
