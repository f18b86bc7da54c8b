#include "engine/store/key_value_store.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::StoreError;

namespace {

using Entries = std::vector<std::pair<std::string, int32_t>>;

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::set<std::string> listDir(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// Runs SQL on the file through a separate raw connection, as another program editing the file would.
void rawExec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// The message of the StoreError that opening `file` throws, or nothing when it opens.
std::optional<std::string> openError(const fs::path& file) {
    try {
        KeyValueStore store(file);
    } catch (const StoreError& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

// A child process that opens the store at `file` and runs `body` with it and the write end of a
// pipe, then ends; the parent gets its pid and the read end (pid -1 when it could not start).
struct Writer {
    pid_t pid;
    int from;
};
Writer forkWriter(const fs::path& file, const std::function<void(KeyValueStore&, int)>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return {-1, -1};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        try {
            KeyValueStore store(file);
            body(store, fds[1]);
        } catch (...) {
        }
        ::_exit(2);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("quorl-store-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(dir_, ec)) {
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(StoreTest, RoundTripsAnyKeyAndFullValueRange) {
    const Entries cases = {
        {"volume", 7},
        {"Volume", 8},  // keys are case-sensitive
        {"", -1},
        {"最高分", std::numeric_limits<int32_t>::max()},
        {"min", std::numeric_limits<int32_t>::min()},
        {"zero", 0},
        {"it's'); DROP TABLE kv;--", 42},
        {std::string("nul\0inside", 10), 5},
    };
    KeyValueStore onDisk(dir_ / "prefs.db");
    KeyValueStore memory = KeyValueStore::inMemory();
    EXPECT_TRUE(memory.file().empty());

    for (KeyValueStore* store : {&onDisk, &memory}) {
        SCOPED_TRACE(store->file().empty() ? "in memory" : "on disk");
        for (const auto& [key, value] : cases) {
            EXPECT_FALSE(store->has(key)) << key;
            EXPECT_EQ(store->get(key, 99), 99) << key;
        }
        for (const auto& [key, value] : cases) store->set(key, value);
        for (const auto& [key, value] : cases) {
            EXPECT_TRUE(store->has(key)) << key;
            EXPECT_EQ(store->get(key, 99), value) << key;
        }
        EXPECT_FALSE(store->has("vol"));
        EXPECT_EQ(store->get("nul", -5), -5);  // a prefix of a key up to its NUL is a different key

        store->set("volume", -7);
        EXPECT_EQ(store->get("volume", 0), -7);

        Entries expected = cases;
        expected[0].second = -7;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(store->all(), expected);
    }
}

TEST_F(StoreTest, PersistsAcrossReopenAndCreatesMissingFolders) {
    const fs::path file = dir_ / "a" / "b" / "prefs.db";
    {
        KeyValueStore store(file);
        EXPECT_EQ(store.file(), file);
        store.set("coins", 120);
        store.set("分数", -3);
        store.set("coins", 125);
    }
    ASSERT_TRUE(fs::is_regular_file(file));
    {
        KeyValueStore first(file);
        KeyValueStore store = std::move(first);
        EXPECT_EQ(store.all(), (Entries{{"coins", 125}, {"分数", -3}}));
        store.set("level", 4);
        store = KeyValueStore(file);  // the assigned store closes its old connection cleanly
        EXPECT_EQ(store.get("level", 0), 4);
    }
    KeyValueStore store(file);
    EXPECT_EQ(store.all(), (Entries{{"coins", 125}, {"level", 4}, {"分数", -3}}));
}

TEST_F(StoreTest, BadFilesAreReportedAndLeftByteForByteUnchanged) {
    std::mt19937 gen(11);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(gen());

    // A real store whose data pages are overwritten; the header and schema page stay valid.
    std::string damaged;
    {
        const fs::path scratch = dir_ / "scratch" / "prefs.db";
        {
            KeyValueStore store(scratch);
            for (int i = 0; i < 400; ++i) store.set("key-" + std::to_string(i), i);
        }
        damaged = readBytes(scratch);
        ASSERT_GT(damaged.size(), 3 * 4096u);
        for (size_t i = 4096; i < damaged.size(); ++i) damaged[i] = static_cast<char>(gen());
    }

    // A valid database with someone else's kv table.
    std::string foreign;
    {
        const fs::path scratch = dir_ / "scratch" / "foreign.db";
        rawExec(scratch, "CREATE TABLE kv(name TEXT, amount INTEGER); INSERT INTO kv VALUES('a', 1);");
        foreign = readBytes(scratch);
    }

    // A valid database of another program, with no kv table: it must not be given one.
    std::string otherSchema;
    {
        const fs::path scratch = dir_ / "scratch" / "other.db";
        rawExec(scratch,
                "CREATE TABLE scores(player TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);");
        otherSchema = readBytes(scratch);
    }

    // The start of a real store, cut short: SQLite itself takes a one-byte file for an empty one.
    std::string whole;
    {
        const fs::path scratch = dir_ / "scratch" / "whole.db";
        KeyValueStore(scratch).set("BestResult", 2993);
        whole = readBytes(scratch);
        ASSERT_GE(whole.size(), 100u);
    }

    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"1 byte", whole.substr(0, 1), "too short to be a store (1 byte,"},
        {"16 bytes", whole.substr(0, 16), "too short to be a store (16 bytes"},
        {"99 bytes", whole.substr(0, 99), "too short to be a store (99 bytes"},
        {"100 bytes", whole.substr(0, 100), "malformed"},
        {"other schema", otherSchema, "another kind (it holds table 'scores')"},
        {"noise", noise, "file is not a database"},
        {"text",
         "volume=7\nmusic=on\nvibration=off\nlanguage=English\nbest=2993\nrank=2182\nscore=2993\n"
         "route=2\nunlocked=1,2\nwatched=3\n",
         "file is not a database"},
        {"damaged", damaged, "malformed"},
        {"foreign", foreign, "unexpected layout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir_ / c.name;
        fs::create_directories(folder);
        const fs::path file = folder / "prefs.db";
        writeBytes(file, c.bytes);

        const std::optional<std::string> error = openError(file);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->rfind(file.string() + ": ", 0), 0u) << *error;
        EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
        EXPECT_EQ(readBytes(file), c.bytes);
        EXPECT_EQ(listDir(folder), std::set<std::string>{"prefs.db"});
    }
}

TEST_F(StoreTest, AnEmptyFileIsANewStore) {
    // What a kill leaves between SQLite creating the file and writing its first page.
    const fs::path file = dir_ / "prefs.db";
    writeBytes(file, "");
    {
        KeyValueStore store(file);
        EXPECT_TRUE(store.all().empty());
        store.set("NowLevel", 2);
    }
    EXPECT_EQ(KeyValueStore(file).get("NowLevel", 0), 2);
}

// The write-ahead log beside the file holds every set until a checkpoint moves it into the file.
// A child process sets values, checkpoints, sets more and is killed; the log it leaves is then
// damaged. Everything set before the checkpoint must still be there.
TEST_F(StoreTest, CheckpointedSetsSurviveAKillAndADamagedLog) {
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> damages = {
        {"log cut in half", [](const fs::path& log) { fs::resize_file(log, fs::file_size(log) / 2); }},
        {"log zeroed", [](const fs::path& log) { writeBytes(log, std::string(fs::file_size(log), '\0')); }},
        {"log and index gone",
         [](const fs::path& log) {
             fs::remove(log);
             fs::remove(log.string().substr(0, log.string().size() - 4) + "-shm");
         }},
    };
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        const fs::path file = dir_ / name / "prefs.db";
        const auto [pid, from] = forkWriter(file, [](KeyValueStore& store, int to) {
            for (int32_t i = 0; i < 200; ++i) store.set("kept-" + std::to_string(i), i);
            const char done = store.checkpoint() ? 'y' : 'n';
            for (int32_t i = 0; i < 50; ++i) store.set("after-" + std::to_string(i), i);
            if (::write(to, &done, 1) != 1) return;
            ::pause();
        });
        ASSERT_GE(pid, 0);
        char done = 0;
        const bool reported = ::read(from, &done, 1) == 1;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(from);
        ASSERT_TRUE(reported) << "the writer failed";
        EXPECT_EQ(done, 'y') << "the checkpoint did not finish";

        const fs::path log = file.string() + "-wal";
        ASSERT_TRUE(fs::exists(log)) << "the sets after the checkpoint should be in the log";
        damage(log);

        KeyValueStore store(file);
        for (int32_t i = 0; i < 200; ++i) ASSERT_EQ(store.get("kept-" + std::to_string(i), -1), i) << i;
    }
}

// Closing moves everything into the file even while another program has it open (SQLite itself
// only does so as the last connection closes); while that program is reading, a checkpoint cannot
// finish and says so. A store without a log has nothing to move.
TEST_F(StoreTest, ClosingMovesTheLogIntoTheFileAndABlockedCheckpointSaysSo) {
    const fs::path file = dir_ / "prefs.db";
    sqlite3* other = nullptr;
    {
        KeyValueStore store(file);
        ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
        for (int32_t i = 0; i < 100; ++i) store.set("key-" + std::to_string(i), i);

        ASSERT_EQ(sqlite3_exec(other, "BEGIN; SELECT count(*) FROM kv;", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        EXPECT_FALSE(store.checkpoint());
        ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        store.set("last", 1);
    }
    // The file alone, as if the log beside it were lost.
    fs::create_directories(dir_ / "copy");
    fs::copy_file(file, dir_ / "copy" / "prefs.db");
    sqlite3_close(other);
    {
        KeyValueStore copy(dir_ / "copy" / "prefs.db");
        EXPECT_EQ(copy.all().size(), 101u);
        EXPECT_EQ(copy.get("last", 0), 1);
    }
    EXPECT_TRUE(KeyValueStore::inMemory().checkpoint());
}

// Checkpoints on the store's own thread: sets made while they run are committed as always, and
// everything set is in the file itself once they end and after closing without waiting for them.
// A checkpoint another reader blocked is told by the next call; a store without a log has none.
TEST_F(StoreTest, BackgroundCheckpointsMoveEverySetIntoTheFile) {
    const fs::path file = dir_ / "prefs.db";
    const auto fileAlone = [&](const char* tag) {
        const fs::path copy = dir_ / tag / "prefs.db";
        fs::create_directories(copy.parent_path());
        fs::copy_file(file, copy);
        return KeyValueStore(copy).all();
    };
    sqlite3* other = nullptr;
    {
        KeyValueStore store(file);
        store.setBackgroundCheckpoints(true);
        for (int32_t i = 0; i < 300; ++i) {
            store.set("key-" + std::to_string(i), i);
            if (i % 7 == 0) {
                EXPECT_TRUE(store.checkpointSoon()) << i;
            }
        }
        EXPECT_TRUE(store.waitForCheckpoint());
        EXPECT_EQ(fileAlone("waited").size(), 300u);

        ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN; SELECT count(*) FROM kv;", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        store.set("blocked", 1);
        EXPECT_TRUE(store.checkpointSoon());
        EXPECT_FALSE(store.waitForCheckpoint()) << "a reader kept it from finishing";
        ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        store.set("last", 1);
        EXPECT_TRUE(store.checkpointSoon()) << "the refusal is told once";
    }  // closed with a checkpoint possibly under way
    sqlite3_close(other);
    const Entries all = fileAlone("closed");
    ASSERT_EQ(all.size(), 302u);
    EXPECT_EQ(KeyValueStore(file).get("key-299", 0), 299);
    EXPECT_EQ(KeyValueStore(file).get("last", 0), 1);

    KeyValueStore memory = KeyValueStore::inMemory();
    memory.setBackgroundCheckpoints(true);
    EXPECT_TRUE(memory.checkpointSoon());
    EXPECT_TRUE(memory.waitForCheckpoint());
}

TEST_F(StoreTest, UnopenablePathsAreReported) {
    struct Case {
        const char* name;
        fs::path file;
        const char* reason;
    };
    std::vector<Case> cases;

    fs::create_directories(dir_ / "folder.db");
    cases.push_back({"directory", dir_ / "folder.db", "is a directory"});

    writeBytes(dir_ / "plain", "not a folder");
    cases.push_back({"parent is a file", dir_ / "plain" / "prefs.db", "cannot create folder"});

    // Root ignores file permissions, so these only mean something for an ordinary user.
    if (::geteuid() != 0) {
        KeyValueStore(dir_ / "locked.db").set("a", 1);
        fs::permissions(dir_ / "locked.db", fs::perms::none);
        cases.push_back({"no permission", dir_ / "locked.db", "Permission denied"});

        KeyValueStore(dir_ / "readonly.db").set("a", 1);
        fs::permissions(dir_ / "readonly.db", fs::perms::owner_read);
        cases.push_back({"read-only", dir_ / "readonly.db", "read-only"});

        // The write-ahead log is created beside the file, so the folder must be writable too.
        KeyValueStore(dir_ / "closed" / "prefs.db").set("a", 1);
        fs::permissions(dir_ / "closed", fs::perms::owner_read | fs::perms::owner_exec);
        cases.push_back({"folder not writable", dir_ / "closed" / "prefs.db", "not writable"});
        cases.push_back({"cannot create", dir_ / "closed" / "new.db", "cannot create the file"});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> error = openError(c.file);
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->find(c.file.string()), std::string::npos) << *error;
        EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
    }
    EXPECT_EQ(readBytes(dir_ / "plain"), "not a folder");
}

TEST_F(StoreTest, SqliteFailuresDuringUseAreThrown) {
    const fs::path file = dir_ / "prefs.db";
    KeyValueStore store(file);
    store.set("a", 1);

    auto expectError = [&](auto call, const char* reason) {
        try {
            call();
            ADD_FAILURE() << "no StoreError, expected one mentioning " << reason;
        } catch (const StoreError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(reason), std::string::npos) << message;
        }
    };

    // Another program stores a value that does not fit.
    rawExec(file, "UPDATE kv SET value = 5000000000 WHERE key = 'a'");
    expectError([&] { store.get("a", 0); }, "not a 32-bit integer");
    expectError([&] { store.all(); }, "not a 32-bit integer");

    // Another program drops the table under the open store.
    rawExec(file, "DROP TABLE kv");
    expectError([&] { store.set("b", 2); }, "no such table");
    expectError([&] { store.get("b", 0); }, "no such table");
    expectError([&] { store.has("b"); }, "no such table");
    expectError([&] { store.all(); }, "no such table");
}

// A child process sets increasing values in a tight loop and reports each one over a pipe once set()
// has returned; it is killed with SIGKILL mid-loop. Every reported value must be in the file, and at
// most the one set that was in flight may be there without having been reported.
TEST_F(StoreTest, KilledWriterLosesNoCommittedSet) {
    const fs::path file = dir_ / "prefs.db";
    const std::vector<std::string> keys = {"score", "coins", "最高分", "level"};
    const int32_t keyCount = static_cast<int32_t>(keys.size());
    std::map<std::string, int32_t> expected;  // what the file held after the previous round
    int32_t next = 1;

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int32_t start = next;
        const Writer writer = forkWriter(file, [&](KeyValueStore& store, int to) {
            for (int32_t i = start;; ++i) {
                store.set(keys[static_cast<size_t>(i % keyCount)], i);
                if (::write(to, &i, sizeof i) != sizeof i) return;
            }
        });
        const pid_t pid = writer.pid;
        const int from = writer.from;
        ASSERT_GE(pid, 0);

        std::map<std::string, int32_t> reported;
        int32_t last = start - 1;
        std::string pending;
        auto readSome = [&](int timeoutMs) {
            pollfd pfd{from, POLLIN, 0};
            if (::poll(&pfd, 1, timeoutMs) <= 0) return true;
            char buf[4096];
            const ssize_t n = ::read(from, buf, sizeof buf);
            if (n <= 0) return false;
            pending.append(buf, static_cast<size_t>(n));
            while (pending.size() >= sizeof(int32_t)) {
                int32_t v;
                std::memcpy(&v, pending.data(), sizeof v);
                pending.erase(0, sizeof v);
                EXPECT_EQ(v, last + 1);
                last = v;
                reported[keys[static_cast<size_t>(v % keyCount)]] = v;
            }
            return true;
        };

        // Let it run for a while, varying the moment of the kill from round to round.
        const auto began = std::chrono::steady_clock::now();
        const auto runFor = std::chrono::milliseconds(60 + 60 * round);
        while (std::chrono::steady_clock::now() - began < std::chrono::seconds(20)) {
            if (!readSome(10)) break;
            if (last - start >= 50 && std::chrono::steady_clock::now() - began >= runFor) break;
        }
        ::kill(pid, SIGKILL);
        while (readSome(-1)) {
        }
        ::close(from);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended on its own, status " << status;
        ASSERT_GE(last - start, 50) << "the writer barely ran";

        KeyValueStore store(file);
        std::map<std::string, int32_t> stored;
        for (const auto& [key, value] : store.all()) stored[key] = value;

        const int32_t inFlight = last + 1;
        const std::string& inFlightKey = keys[static_cast<size_t>(inFlight % keyCount)];
        for (const auto& [key, value] : reported) expected[key] = value;
        if (stored.count(inFlightKey) && stored[inFlightKey] == inFlight) expected[inFlightKey] = inFlight;
        EXPECT_EQ(stored, expected);

        expected = stored;
        next = inFlight + 1;
    }
}

}  // namespace
