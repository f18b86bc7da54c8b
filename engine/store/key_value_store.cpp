#include "engine/store/key_value_store.h"

#include <sqlite3.h>

#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

namespace engine {

namespace {

// The size of a SQLite file's header: no store is shorter.
constexpr uintmax_t kHeaderBytes = 100;

// sqlite3_bind_text binds NULL for a null pointer, which an empty string_view may carry.
const char* keyData(std::string_view key) { return key.data() ? key.data() : ""; }

// Resets a statement and drops its bindings when a call is done with it, also when it throws, so the
// next call starts clean and no binding points at a caller's string after it returns.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementUse() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* stmt_;
};

std::string quoted(std::string_view key) {
    std::string out;
    out.reserve(key.size() + 2);
    out.append(1, '\'').append(key).append(1, '\'');
    return out;
}

}  // namespace

// Runs checkpoints on a thread of its own, over a connection of its own (a SQLite connection is
// used by one thread at a time; two connections on one file are what WAL is made for). A passive
// pass first copies the log into the file without holding the write lock, so a set on the owner's
// connection meanwhile does not wait; the truncating pass after it then has little left to do.
struct KeyValueStore::Checkpointer {
    explicit Checkpointer(std::string name) : name(std::move(name)), thread([this] { run(); }) {}
    ~Checkpointer() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_all();
        thread.join();
    }

    void request() {
        {
            std::lock_guard lock(mutex);
            ++requested;
        }
        wake.notify_all();
    }
    void waitIdle() {
        std::unique_lock lock(mutex);
        idle.wait(lock, [&] { return done == requested; });
    }
    /// The outcome not yet told: true (none, or finished), false (kept from finishing); an error
    /// message when one failed.
    bool take(std::string& error) {
        std::lock_guard lock(mutex);
        error = std::exchange(failure, {});
        return !std::exchange(refused, false);
    }

    void run() {
        sqlite3* db = nullptr;
        int opened = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (opened == SQLITE_OK) {
            sqlite3_busy_timeout(db, 2000);
            // A connection finds the log on its first read; until then a checkpoint has no log to move.
            opened = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        }
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stop || done < requested; });
            if (done == requested) break;  // stopping, nothing asked
            const uint64_t upTo = requested;
            lock.unlock();
            int rc = opened;
            if (rc == SQLITE_OK) {
                sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
                rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
            }
            std::string why;
            if (rc != SQLITE_OK && rc != SQLITE_BUSY) why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            lock.lock();
            if (rc == SQLITE_BUSY) refused = true;
            if (!why.empty()) failure = why;
            done = upTo;
            idle.notify_all();
        }
        lock.unlock();
        sqlite3_close_v2(db);
    }

    const std::string name;
    std::mutex mutex;
    std::condition_variable wake, idle;
    uint64_t requested = 0, done = 0;
    bool stop = false, refused = false;
    std::string failure;
    std::thread thread;  // last: starts once the rest is set up
};

KeyValueStore::KeyValueStore(const std::filesystem::path& file) : file_(file) {
    if (file_.empty()) throw StoreError("store: no file name given");
    std::error_code ec;
    if (std::filesystem::is_directory(file_, ec)) fail("is a directory, not a store file");
    const std::filesystem::path parent = file_.parent_path();
    if (!parent.empty()) {
        std::filesystem::create_directories(parent, ec);
        if (ec) fail("cannot create folder " + parent.string() + ": " + ec.message());
    }
    // SQLite takes a file of one byte for an empty one and would write a new store over it, and a
    // shorter file than its header cannot be a store. An empty file is what a kill leaves between
    // SQLite creating the file and writing its first page, so that one is a new store.
    if (const auto size = std::filesystem::file_size(file_, ec); !ec && size > 0 && size < kHeaderBytes) {
        fail("too short to be a store (" + std::to_string(size) + (size == 1 ? " byte" : " bytes") +
             ", less than the " + std::to_string(kHeaderBytes) + "-byte header); left as it is");
    }
    // SQLite would report a missing file it cannot create as "unable to open"; say why instead.
    if (!std::filesystem::exists(file_, ec)) {
        const std::filesystem::path folder = parent.empty() ? std::filesystem::path(".") : parent;
        if (::access(folder.c_str(), W_OK) != 0) {
            fail("cannot create the file in " + folder.string() + ": " + std::strerror(errno));
        }
    }
    // SQLite reads ":memory:" as an in-memory database, not a file of that name.
    const std::string name = file_ == ":memory:" ? "./:memory:" : file_.string();
    open(name);
}

KeyValueStore::KeyValueStore(InMemoryTag) { open(":memory:"); }

KeyValueStore KeyValueStore::inMemory() { return KeyValueStore(InMemoryTag{}); }

KeyValueStore::KeyValueStore(KeyValueStore&& other) noexcept
    : file_(std::move(other.file_)),
      db_(std::exchange(other.db_, nullptr)),
      select_(std::exchange(other.select_, nullptr)),
      upsert_(std::exchange(other.upsert_, nullptr)),
      selectAll_(std::exchange(other.selectAll_, nullptr)),
      commits_(other.commits_),
      wal_(other.wal_),
      checkpointer_(std::move(other.checkpointer_)) {}

KeyValueStore& KeyValueStore::operator=(KeyValueStore&& other) noexcept {
    if (this != &other) {
        close();
        file_ = std::move(other.file_);
        db_ = std::exchange(other.db_, nullptr);
        select_ = std::exchange(other.select_, nullptr);
        upsert_ = std::exchange(other.upsert_, nullptr);
        selectAll_ = std::exchange(other.selectAll_, nullptr);
        commits_ = other.commits_;
        wal_ = other.wal_;
        checkpointer_ = std::move(other.checkpointer_);
    }
    return *this;
}

KeyValueStore::~KeyValueStore() { close(); }

void KeyValueStore::open(const std::string& sqliteName) {
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(sqliteName.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_ = db;  // SQLite hands out a handle even on failure; close() frees it
    try {
        if (rc != SQLITE_OK) {
            std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            const int err = db ? sqlite3_system_errno(db) : 0;
            if (err != 0) why += std::string(" (") + std::strerror(err) + ")";
            fail(why);
        }
        // Another instance of the game may hold the write lock for a moment; wait rather than fail.
        sqlite3_busy_timeout(db_, 2000);

        // Everything up to the layout check only reads, so a bad file is reported before anything is
        // written to it. Reading the schema makes SQLite parse the header: "file is not a database".
        auto exec = [this](const char* sql) { check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)); };
        exec("SELECT count(*) FROM sqlite_master");
        if (sqlite3_db_readonly(db_, "main") == 1) fail("file is read-only");

        // The whole store is a few pages, so reading all of it here costs little and turns damage
        // anywhere in the file into an error now rather than a failed set in the middle of a game.
        // The full check, not the quick one: only it compares each index with its table, and a
        // damaged key index would otherwise fail the first listing of the keys.
        {
            sqlite3_stmt* stmt = nullptr;
            check(sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &stmt, nullptr));
            std::string problem;
            int step = sqlite3_step(stmt);
            if (step == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                if (!text || std::strcmp(text, "ok") != 0) problem = text ? text : "unknown damage";
                step = sqlite3_step(stmt);
            }
            sqlite3_finalize(stmt);
            check(step);
            if (!problem.empty()) fail("database disk image is malformed (" + problem + ")");
        }

        // A database that holds anything but our one table belongs to someone else: refuse it
        // rather than add a table to it.
        {
            sqlite3_stmt* stmt = nullptr;
            check(sqlite3_prepare_v2(db_,
                                     "SELECT type, name FROM sqlite_master WHERE name NOT IN ('kv', "
                                     "'sqlite_autoindex_kv_1') ORDER BY name LIMIT 1",
                                     -1, &stmt, nullptr));
            std::string other;
            const int step = sqlite3_step(stmt);
            if (step == SQLITE_ROW) {
                const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
                other = std::string(type ? type : "object") + " '" + (name ? name : "") + "'";
            }
            sqlite3_finalize(stmt);
            if (step != SQLITE_ROW) check(step);
            if (!other.empty())
                fail("a database of another kind (it holds " + other +
                     "), not a key-value store; left as it is");
        }

        // An existing kv table must be ours: text keys that are the primary key, and a value column.
        {
            sqlite3_stmt* stmt = nullptr;
            check(
                sqlite3_prepare_v2(db_, "SELECT name, pk FROM pragma_table_info('kv')", -1, &stmt, nullptr));
            bool any = false, keyIsPrimary = false, hasValue = false;
            int step;
            while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
                any = true;
                const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                const std::string column = name ? name : "";
                if (column == "key" && sqlite3_column_int(stmt, 1) == 1) keyIsPrimary = true;
                if (column == "value") hasValue = true;
            }
            sqlite3_finalize(stmt);
            check(step);
            if (any && !(keyIsPrimary && hasValue)) {
                fail(
                    "table kv has an unexpected layout (expected a primary key column 'key' and a column "
                    "'value')");
            }
        }

        // WAL with synchronous=NORMAL: a commit is complete once its frames are written to the WAL file,
        // which lives in the OS page cache and so survives the process being killed at any moment; a
        // torn last transaction is discarded on the next open. Skipping the per-commit fsync keeps a set
        // to a single small write; only a power cut or OS crash can lose the latest sets, never the
        // file's consistency. In-memory stores report "memory" and ignore both settings.
        {
            sqlite3_stmt* stmt = nullptr;
            check(sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr));
            const int step = sqlite3_step(stmt);
            const auto* mode = step == SQLITE_ROW ? sqlite3_column_text(stmt, 0) : nullptr;
            wal_ = mode && std::strcmp(reinterpret_cast<const char*>(mode), "wal") == 0;
            sqlite3_finalize(stmt);
            if (step != SQLITE_ROW) check(step);
        }
        exec("PRAGMA synchronous=NORMAL");
        exec("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)");
        // A new file gets its first pages now, and what a killed session left in the log moves in.
        checkpoint();

        auto prepare = [this](const char* sql, sqlite3_stmt** stmt) {
            check(sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr));
        };
        prepare("SELECT value FROM kv WHERE key = ?1", &select_);
        prepare(
            "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
            &upsert_);
        prepare("SELECT key, value FROM kv ORDER BY key", &selectAll_);
    } catch (...) {
        close();
        throw;
    }
}

void KeyValueStore::close() noexcept {
    checkpointer_.reset();  // finishes what it was asked, and closes its connection first
    // SQLite checkpoints as the last connection closes, but not while another one has the file
    // open; do it here either way. A failure leaves the sets committed in the log.
    if (db_) sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(selectAll_);
    select_ = upsert_ = selectAll_ = nullptr;
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void KeyValueStore::fail(std::string_view what) const {
    const std::string name = file_.empty() ? std::string("in-memory store") : file_.string();
    throw StoreError(name + ": " + std::string(what));
}

std::string KeyValueStore::reason(int rc) const {
    std::string text = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    // The write-ahead log lives beside the file, so a read-only folder fails like a read-only file.
    if ((rc & 0xff) == SQLITE_READONLY) text += " (the file or its folder is not writable)";
    return text;
}

void KeyValueStore::check(int rc) const {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
    fail(reason(rc));
}

void KeyValueStore::checkKey(int rc, const char* action, std::string_view key) const {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
    fail(std::string(action) + " " + quoted(key) + ": " + reason(rc));
}

void KeyValueStore::requireOpen() const {
    if (!db_) fail("store was moved from");
}

int32_t KeyValueStore::readValue(sqlite3_stmt* stmt, int column, std::string_view key) const {
    // The type must be read before the value: reading converts it.
    const bool integer = sqlite3_column_type(stmt, column) == SQLITE_INTEGER;
    const int64_t v = sqlite3_column_int64(stmt, column);
    if (!integer || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        fail("value of " + quoted(key) + " is not a 32-bit integer");
    }
    return static_cast<int32_t>(v);
}

int32_t KeyValueStore::get(std::string_view key, int32_t fallback) const {
    requireOpen();
    StatementUse use(select_);
    checkKey(sqlite3_bind_text(select_, 1, keyData(key), static_cast<int>(key.size()), SQLITE_STATIC),
             "cannot read", key);
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) return readValue(select_, 0, key);
    checkKey(rc, "cannot read", key);
    return fallback;
}

void KeyValueStore::set(std::string_view key, int32_t value) {
    requireOpen();
    StatementUse use(upsert_);
    checkKey(sqlite3_bind_text(upsert_, 1, keyData(key), static_cast<int>(key.size()), SQLITE_STATIC),
             "cannot write", key);
    checkKey(sqlite3_bind_int(upsert_, 2, value), "cannot write", key);
    // No transaction is open on this connection, so this one statement commits as it finishes.
    const int rc = sqlite3_step(upsert_);
    if (rc != SQLITE_DONE) checkKey(rc == SQLITE_ROW ? SQLITE_ERROR : rc, "cannot write", key);
    ++commits_;
}

bool KeyValueStore::checkpoint() {
    requireOpen();
    // TRUNCATE waits (up to the busy timeout) for readers, then leaves the log empty: a log that
    // still held old frames could, if damaged, bring back old pages from them.
    const int rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc == SQLITE_BUSY) return false;
    if (rc != SQLITE_OK) fail("cannot move the write-ahead log into the file: " + reason(rc));
    return true;
}

void KeyValueStore::setBackgroundCheckpoints(bool on) {
    requireOpen();
#ifdef __EMSCRIPTEN__
    on = false;  // no threads in the browser (and no write-ahead log either)
#endif
    if (!on) {
        checkpointer_.reset();
    } else if (wal_ && !checkpointer_) {
        checkpointer_ = std::make_unique<Checkpointer>(file_ == ":memory:" ? "./:memory:" : file_.string());
    }
}

bool KeyValueStore::checkpointSoon() {
    requireOpen();
    if (!checkpointer_) return checkpoint();
    std::string error;
    const bool finished = checkpointer_->take(error);
    checkpointer_->request();
    if (!error.empty()) fail("cannot move the write-ahead log into the file: " + error);
    return finished;
}

bool KeyValueStore::waitForCheckpoint() {
    requireOpen();
    if (!checkpointer_) return true;
    checkpointer_->waitIdle();
    std::string error;
    const bool finished = checkpointer_->take(error);
    if (!error.empty()) fail("cannot move the write-ahead log into the file: " + error);
    return finished;
}

bool KeyValueStore::has(std::string_view key) const {
    requireOpen();
    StatementUse use(select_);
    checkKey(sqlite3_bind_text(select_, 1, keyData(key), static_cast<int>(key.size()), SQLITE_STATIC),
             "cannot read", key);
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) return true;
    checkKey(rc, "cannot read", key);
    return false;
}

std::vector<std::pair<std::string, int32_t>> KeyValueStore::all() const {
    requireOpen();
    StatementUse use(selectAll_);
    std::vector<std::pair<std::string, int32_t>> out;
    int rc;
    while ((rc = sqlite3_step(selectAll_)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(selectAll_, 0));
        std::string key(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(selectAll_, 0)));
        const int32_t value = readValue(selectAll_, 1, key);
        out.emplace_back(std::move(key), value);
    }
    if (rc != SQLITE_DONE) fail("cannot list keys: " + reason(rc));
    return out;
}

}  // namespace engine
