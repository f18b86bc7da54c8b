#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/asset_error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// A store file that cannot be opened or read, or a SQLite failure while using it. The message names
/// the file and SQLite's (or the system's) reason, e.g. "/x/prefs.db: file is not a database".
class StoreError : public AssetError {
public:
    using AssetError::AssetError;
};

/// A persistent map from string keys to 32-bit integers in one SQLite file. Keys are any bytes
/// (normally UTF-8) and are only ever bound as parameters. One store is used by one thread at a time.
class KeyValueStore {
public:
    /// Opens the store at `file`, creating it and its parent folders if absent. Throws StoreError naming the
    /// file and SQLite's reason when the file exists but is not a readable store (never replaces or truncates
    /// it).
    explicit KeyValueStore(const std::filesystem::path& file);
    /// A store that lives in memory only (tests).
    static KeyValueStore inMemory();

    /// Takes over `other`'s open file; `other` is left closed and may only be destroyed or assigned to.
    KeyValueStore(KeyValueStore&& other) noexcept;
    /// Closes this store's file and takes over `other`'s.
    KeyValueStore& operator=(KeyValueStore&& other) noexcept;
    /// Closes the file; every set has already been committed, and is moved into the file (checkpoint).
    ~KeyValueStore();

    /// The value stored under `key`, or `fallback` when there is none.
    int32_t get(std::string_view key, int32_t fallback) const;
    /// Stores `value` under `key`, replacing any old value; committed before it returns.
    void set(std::string_view key, int32_t value);
    /// True when a value is stored under `key`.
    bool has(std::string_view key) const;
    /// Moves every committed set from the write-ahead log into the file itself and empties the log,
    /// so a damaged or lost log beside the file can no longer take them. Costs a sync of both files:
    /// for the moments that matter, not every set. Returns false when another connection reading the
    /// file kept it from finishing (what it could not move stays committed in the log). Without a
    /// write-ahead log (in memory, or another journal mode) it does nothing and returns true.
    bool checkpoint();
    /// Checkpoints from now on run on a thread of their own, over a connection of their own, so the
    /// caller does not wait for the two syncs (a window's frame). A set made meanwhile is committed
    /// as always. Without a write-ahead log, or where there are no threads, this changes nothing.
    void setBackgroundCheckpoints(bool on);
    /// checkpoint() in the background when turned on: starts one (or, with one under way, has it
    /// run again once it ends) and returns at once with the outcome of the one before, not yet told
    /// (false: another connection kept it from finishing); throws StoreError when that one failed.
    /// Otherwise the same as checkpoint().
    bool checkpointSoon();
    /// Waits for a background checkpoint under way, then returns as checkpointSoon() does.
    bool waitForCheckpoint();    /// Every key and its value, sorted by key (byte order, which is code point order for UTF-8).
    std::vector<std::pair<std::string, int32_t>> all() const;
    /// How many sets this store has committed since it was opened: a platform that copies the file
    /// elsewhere (the browser's IndexedDB) knows from it when there is something new to copy.
    uint64_t commits() const { return commits_; }
    /// The file this store lives in; empty for an in-memory store.
    const std::filesystem::path& file() const { return file_; }

private:
    struct InMemoryTag {};
    explicit KeyValueStore(InMemoryTag);

    struct Checkpointer;
    void open(const std::string& sqliteName);
    void close() noexcept;
    [[noreturn]] void fail(std::string_view what) const;
    std::string reason(int rc) const;
    void check(int rc) const;
    void checkKey(int rc, const char* action, std::string_view key) const;
    void requireOpen() const;
    int32_t readValue(sqlite3_stmt* stmt, int column, std::string_view key) const;

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* selectAll_ = nullptr;
    uint64_t commits_ = 0;
    bool wal_ = false;  // the file is in write-ahead-log mode
    std::unique_ptr<Checkpointer> checkpointer_;
};

}  // namespace engine
