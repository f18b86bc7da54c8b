// The log's history: the latest lines in plain play, every line a reader holds back, and
// sequence numbers that let a reader carry on exactly where it stopped.
#include <gtest/gtest.h>

#include <unistd.h>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/log.h"

namespace {

using engine::Log;
constexpr uint64_t kRecent = Log::kRecentLines;

std::string line(uint64_t i) { return "line " + std::to_string(i); }

TEST(LogHistory, HoldsTheLatestLinesWithTheirPlaceInTheLog) {
    Log log;
    log.setQuiet(true);
    const std::string file = ::testing::TempDir() + "quorl-log-" + std::to_string(::getpid()) + ".txt";
    ASSERT_TRUE(log.openFile(file));
    const uint64_t total = 3 * kRecent + 7;
    for (uint64_t i = 0; i < total; ++i) log.info(line(i));

    EXPECT_EQ(log.written(), total);
    const auto held = log.lines();
    ASSERT_EQ(held.size(), kRecent);
    EXPECT_EQ(held.front().seq, total - kRecent);
    EXPECT_EQ(held.front().text, line(total - kRecent));
    EXPECT_EQ(held.back().seq, total - 1);
    EXPECT_FALSE(log.contains(line(total - kRecent - 1)));
    EXPECT_TRUE(log.contains(line(total - 1)));

    // A cursor from before the held lines gets what is left; one inside them gets exactly the rest.
    struct Case {
        uint64_t from;
        size_t count;
    };
    for (const Case& c : {Case{0, kRecent}, Case{total - 5, 5}, Case{total, 0}, Case{total + 9, 0}}) {
        SCOPED_TRACE(c.from);
        const auto got = log.linesFrom(c.from);
        ASSERT_EQ(got.size(), c.count);
        if (c.count) {
            EXPECT_EQ(got.back().seq, total - 1);
        }
    }

    // The file has every line.
    std::ifstream in(file);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text.rfind("INFO: line 0\n", 0), 0u);
    EXPECT_NE(text.find("INFO: " + line(total - 1) + "\n"), std::string::npos);
    std::remove(file.c_str());
}

TEST(LogHistory, HeldLinesStayUntilLetGo) {
    Log log;
    log.setQuiet(true);
    log.keepFrom(0);
    for (uint64_t i = 0; i < 2 * kRecent; ++i) log.info(line(i));
    EXPECT_EQ(log.lines().size(), 2 * kRecent);
    EXPECT_TRUE(log.contains("line 0"));

    // Holding from a later line lets go of the ones before it, down to the latest kRecentLines.
    log.keepFrom(kRecent / 2);
    EXPECT_EQ(log.lines().front().seq, kRecent / 2);
    for (uint64_t i = 2 * kRecent; i < 3 * kRecent; ++i) log.info(line(i));
    EXPECT_EQ(log.lines().front().seq, kRecent / 2);
    EXPECT_EQ(log.linesFrom(kRecent).front().seq, kRecent);

    log.keepFrom(UINT64_MAX);
    EXPECT_EQ(log.lines().size(), kRecent);
    EXPECT_EQ(log.lines().front().seq, 2 * kRecent);
    log.keepFrom(0);  // what was let go stays gone
    EXPECT_EQ(log.lines().front().seq, 2 * kRecent);
}

}  // namespace
