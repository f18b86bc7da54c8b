// The driver as another program sees it: answers come back one at a time over a pipe, and a bad
// line stops the script with its line number.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/driver_process.h"

namespace {

/// A driver showing the sandbox template, so the answers do not depend on the game.
struct Driver : quorl_test::DriverProcess {
    Driver() : DriverProcess({"--headless", "--memory-store", "--template", "Prefabs/Sandbox/ButtonLabel"}) {}
};

TEST(Driver, AnswersEachLineBeforeTheNextIsSent) {
    Driver d;
    d.send("text Label");
    EXPECT_EQ(d.answer(), "Waiting");  // the input is still open: the answer was flushed
    d.send("click Sandbox/Button");
    d.send("text Label");
    EXPECT_EQ(d.answer(), "Clicked");
    d.send("echo done");
    EXPECT_EQ(d.answer(), "done");
    EXPECT_EQ(d.finish(), 0);
}

TEST(Driver, ABadLineStopsTheScriptNamingItsLine) {
    // Each message names the offending part of its line.
    const std::pair<const char*, const char*> cases[] = {
        {"jump 3", "jump"},
        {"click Nowhere/At/All", "Nowhere"},
        {"wait soon", "soon"},
        {"expect-text Label Clicked", "Clicked"},
    };
    for (const auto& [line, needle] : cases) {
        Driver d;
        d.send("# a comment is line 1");
        d.send(line);
        std::string e;
        do e = d.error();
        while (e.rfind("script:", 0) != 0 && e != "<timeout>" && e != "<closed>");
        EXPECT_EQ(e.rfind("script:2: ", 0), 0u) << line << " gave " << e;
        EXPECT_NE(e.find(needle), std::string::npos) << line << " gave " << e;
        EXPECT_EQ(d.finish(), 1) << line;
    }
}

}  // namespace
