// The main-thread queue: posting order, entries posted during a drain wait for the next one, and an
// owner takes back what has not run.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/core/main_queue.h"

TEST(MainQueue, DrainsInOrderAndDefersWhatADrainPosts) {
    engine::MainQueue q;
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

TEST(MainQueue, PostsFromOtherThreads) {
    engine::MainQueue q;
    int ran = 0;
    std::thread t([&] {
        for (int i = 0; i < 1000; ++i) q.post(nullptr, [&] { ++ran; });
    });
    t.join();
    EXPECT_EQ(q.drain(), 1000u);
    EXPECT_EQ(ran, 1000);
}
