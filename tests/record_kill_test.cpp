// The player's record as a killed game leaves it. What the end screen stores and a route unlock
// must be in the record's file itself, not only in the write-ahead log beside it, where a damaged
// log would take it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/store/key_value_store.h"
#include "tests/support/driver_process.h"

namespace fs = std::filesystem;

namespace {

class RecordKill : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("quorl-record-kill-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path data() const { return dir_ / "data"; }
    /// The record's file copied on its own, as if the log beside it were lost, and read.
    std::map<std::string, int32_t> fileAlone(const std::string& tag) {
        const fs::path copy = dir_ / tag / "prefs.sqlite";
        fs::create_directories(copy.parent_path());
        fs::copy_file(data() / "prefs.sqlite", copy);
        return read(copy);
    }
    static std::map<std::string, int32_t> read(const fs::path& file) {
        std::map<std::string, int32_t> values;
        for (const auto& [key, value] : engine::KeyValueStore(file).all()) values[key] = value;
        return values;
    }
    static void play(quorl_test::DriverProcess& d, const std::vector<std::string>& lines, const char* mark) {
        for (const auto& l : lines) d.send(l);
        d.send(std::string("echo ") + mark);
        ASSERT_EQ(d.answer(), mark);
    }
    fs::path dir_;
};

TEST_F(RecordKill, TheEndScreensResultsAndAnUnlockedRouteAreInTheFileItself) {
    {
        quorl_test::DriverProcess d({"--headless", "--seed", "7", "--data-dir", data().string()}, false);
        // A run finished at the top grade: the end screen opens with a new best, route 2 unlocks.
        std::vector<std::string> finish = {"ad-sim fill 0", "start 10", "quiet", "wait 2"};
        // From grade 9's 2000 EX to just past the top grade's 2992.
        for (int i = 0; i < 6; ++i) finish.push_back("contact 10");
        for (const char* c : {"contact 9", "contact 1", "contact 1", "contact 1"}) finish.push_back(c);
        // Over them, route 2's unlock is celebrated.
        finish.push_back("expect-state /screens [\"GamUI\",\"EndUI\",\"MomentUI\"]");
        play(d, finish, "finished");
        auto stored = fileAlone("finished");
        EXPECT_EQ(stored["Level2"], 1);
        EXPECT_EQ(stored["BestResult"], 2993);

        // Back: the row climbs 49 places, then the new rank and score are stored.
        play(d, {"click BackBut", "wait 5", "expect-state /end/isRank false"}, "climbed");
        stored = fileAlone("climbed");
        EXPECT_EQ(stored["PlayerRank"], 2182);
        EXPECT_EQ(stored["PlayerScore"], 2993);
    }  // the game is killed here

    // The log the killed game left, zeroed.
    const fs::path log = data() / "prefs.sqlite-wal";
    if (fs::exists(log)) {
        const auto size = fs::file_size(log);
        std::ofstream(log, std::ios::binary | std::ios::trunc) << std::string(size, '\0');
    }
    auto stored = read(data() / "prefs.sqlite");
    EXPECT_EQ(stored["Level2"], 1);
    EXPECT_EQ(stored["BestResult"], 2993);
    EXPECT_EQ(stored["PlayerRank"], 2182);
    EXPECT_EQ(stored["PlayerScore"], 2993);
}

}  // namespace
