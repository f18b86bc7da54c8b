// The driver as another program sees it: answers come back one at a time over a pipe, and a bad
// line stops the script with its line number.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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

// `tree` gives each node the values its components hold and nothing else: a node without a
// rectangle or components has only its name and switch.
TEST(Driver, TreeShowsTheValuesOfEachComponent) {
    namespace fs = std::filesystem;
    // An assets folder of the test's own, with the game's art beside the template.
    const fs::path dir = fs::temp_directory_path() / ("quorl_tree_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::create_directory_symlink(fs::path(QUORL_SOURCE_ASSETS) / "Art", dir / "Art");
    std::ofstream(dir / "Widgets.json") << R"({
     "name": "Root",
     "components": [{"type": "Canvas"}],
     "children": [
      {"name": "Plain"},
      {"name": "Panel", "rect": {"size": [200, 100], "pos": [12.5, -40]},
       "components": [{"type": "CanvasGroup", "alpha": 0.3, "input": false}]},
      {"name": "Ring", "rect": {"size": [100, 100]},
       "components": [{"type": "Image", "fill": 0.25, "fillMethod": "radial"}]},
      {"name": "Bar", "rect": {"size": [100, 10]}, "components": [{"type": "Image"}]},
      {"name": "Reel", "rect": {"size": [100, 100]},
       "components": [{"type": "RawImage", "uv": [0, 4.6, 1, 0.2]}]},
      {"name": "Label", "rect": {"size": [100, 40]}, "components": [{"type": "Text", "text": "LV.3"}]},
      {"name": "Go", "rect": {"size": [100, 40]}, "components": [{"type": "Button", "interactable": false}]},
      {"name": "Group", "rect": {"size": [100, 100]}, "components": [{"type": "ToggleGroup"}]},
      {"name": "A", "rect": {"size": [50, 50]},
       "components": [{"type": "Toggle", "isOn": true, "group": "Group"}]},
      {"name": "B", "rect": {"size": [50, 50]}, "components": [{"type": "Toggle", "interactable": false}]},
      {"name": "Anim", "rect": {"size": [50, 50]},
       "components": [{"type": "Armature", "data": "Art/Props/bomb", "animation": "idle"}]},
      {"name": "Still", "rect": {"size": [50, 50]}, "components": [{"type": "Armature", "data": "Art/Props/bomb"}]}
     ]
    })";
    quorl_test::DriverProcess d(
        {"--headless", "--memory-store", "--assets", dir.string(), "--template", "Widgets"});
    d.send("tree Root");
    const std::string answer = d.answer();
    const auto got = nlohmann::json::parse(answer, nullptr, false);
    ASSERT_FALSE(got.is_discarded()) << answer;
    EXPECT_EQ(answer.find("Root"), 9u) << "the name comes first: " << answer;
    const auto want = nlohmann::json::parse(R"({"name": "Root", "active": true, "children": [
      {"name": "Plain", "active": true},
      {"name": "Panel", "active": true, "pos": [12.5, -40], "canvasGroup": {"alpha": 0.3, "input": false}},
      {"name": "Ring", "active": true, "pos": [0, 0], "fill": 0.25, "fillMethod": "radial"},
      {"name": "Bar", "active": true, "pos": [0, 0], "fill": 1},
      {"name": "Reel", "active": true, "pos": [0, 0], "uv": [0, 4.6, 1, 0.2]},
      {"name": "Label", "active": true, "pos": [0, 0], "text": "LV.3"},
      {"name": "Go", "active": true, "pos": [0, 0], "button": {"interactable": false}},
      {"name": "Group", "active": true, "pos": [0, 0]},
      {"name": "A", "active": true, "pos": [0, 0], "toggle": {"isOn": true, "interactable": true, "group": true}},
      {"name": "B", "active": true, "pos": [0, 0], "toggle": {"isOn": false, "interactable": false, "group": false}},
      {"name": "Anim", "active": true, "pos": [0, 0], "armature": {"animation": "idle", "playing": true}},
      {"name": "Still", "active": true, "pos": [0, 0], "armature": {"animation": "", "playing": false}}
    ]})");
    EXPECT_EQ(got, want) << answer;

    EXPECT_EQ(d.finish(), 0);
    fs::remove_all(dir);
}

// The engine holds only its latest log lines, yet a script's `log` prints every line once and in
// order, and expect-log and expect-no-log see every line since the start, whether the script
// comes from a file (known ahead) or line by line. Each banner request logs two lines: 600 of them
// push the first lines far out of the latest thousand. The --log file has every line to compare.
TEST(Driver, LogChecksAndTheLogCommandSeeEveryLineSinceTheStart) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("quorl_log_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto readLines = [](const fs::path& p) {
        std::vector<std::string> lines;
        std::ifstream in(p);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    };
    std::vector<std::string> script = {"start 1", "quiet", "log", "echo <mark>"};
    for (int i = 0; i < 600; ++i) script.push_back("ad-play banner");
    for (const char* first : {"expect-log Firebase初始化开始", "expect-no-log never logged at all", "log"})
        script.push_back(first);

    // From a file, with a check that must fail because of a line long gone from the latest ones.
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "file, failing check" : "file");
        const fs::path qs = dir / "log.qs", out = dir / "out.txt", logFile = dir / "log.txt";
        fs::remove(logFile);
        {
            std::ofstream f(qs);
            for (const auto& l : script) f << l << '\n';
            if (failing) f << "expect-no-log Firebase初始化开始\n";
        }
        const std::string command = std::string(QUORL_BINARY) + " --headless --seed 7 --memory-store --log " +
                                    logFile.string() + " --script " + qs.string() + " > " + out.string() +
                                    " 2> /dev/null";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), failing ? 1 : 0);
        std::vector<std::string> printed;
        for (const auto& l : readLines(out))
            if (l != "<mark>") printed.push_back(l);
        const auto all = readLines(logFile);
        EXPECT_GT(all.size(), 1200u);
        EXPECT_EQ(printed, all);
    }

    // Line by line.
    {
        SCOPED_TRACE("live");
        const fs::path logFile = dir / "live.txt";
        fs::remove(logFile);
        quorl_test::DriverProcess d(
            {"--headless", "--seed", "7", "--memory-store", "--log", logFile.string()}, false);
        std::vector<std::string> printed = d.log();
        for (const auto& l : script)
            if (l != "log" && l != "echo <mark>") d.send(l);
        for (const auto& l : d.log()) printed.push_back(l);
        d.send("expect-no-log Firebase初始化开始");
        EXPECT_EQ(d.finish(), 1);
        const auto all = readLines(logFile);
        EXPECT_GT(all.size(), 1200u);
        EXPECT_EQ(printed, all);
    }
    fs::remove_all(dir);
}

}  // namespace

// The screens of a run need one: before any run the driver refuses to open them, naming the
// screen, rather than open a screen over a field that has no player.
TEST(Driver, ARunsScreensAreRefusedBeforeAnyRun) {
    for (const char* screen : {"GamUI", "RecurUI", "EndUI"}) {
        quorl_test::DriverProcess d({"--headless", "--memory-store", "--seed", "7"});
        d.send("frames 2");
        d.send(std::string("open-ui ") + screen);
        std::string e;
        do e = d.error();
        while (e.rfind("script:", 0) != 0 && e != "<timeout>" && e != "<closed>");
        EXPECT_EQ(e, std::string("script:2: ") + screen + " needs a run (start G first)");
        EXPECT_EQ(d.finish(), 1) << screen;
    }
    // Once a run has started, the revive screen opens as the game opens it.
    quorl_test::DriverProcess d({"--headless", "--memory-store", "--seed", "7"}, false);
    d.send("start 1");
    d.send("open-ui RecurUI");
    d.send("expect-state /recur/isads false");
    d.send("echo opened");
    EXPECT_EQ(d.answer(), "opened");
    EXPECT_EQ(d.finish(), 0);
}
