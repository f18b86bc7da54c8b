// What the platform launches is reaped once it ends: no zombie stays behind.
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

}  // namespace
