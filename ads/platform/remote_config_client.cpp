/*
 * Keeps three sets of values: defaults, fetched ones waiting for activation, and activated ones. A
 * fetch marks the record Pending, and settle() either fills the waiting set or records a failure
 * and throws. Activation moves the waiting set into the activated one and writes it to the store
 * file, which the constructor reads at the next launch. Worker and caller threads share these maps
 * and the record under mutex_, which is released before logging a failure, running checks or
 * writing to disk.
 */
#include "ads/platform/remote_config_client.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ads/platform/http_address.h"
#include "ads/settings.h"
#include "engine/engine.h"
#include "shell/game_context.h"

namespace quorl {

namespace {

using nlohmann::json;
using Clock = std::chrono::system_clock;

constexpr const char* kStoreName = "remote_config.json";
constexpr auto kDefaultThrottle = std::chrono::seconds(60);

// {"entries": {key: text, ...}} as a map; nullopt for anything else.
std::optional<std::map<std::string, std::string>> readEntries(std::string_view body) {
    // With exceptions turned off, malformed text comes back as a discarded value instead of
    // throwing.
    const json j = json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    auto it = j.find("entries");
    if (it == j.end() || !it->is_object()) return std::nullopt;
    std::map<std::string, std::string> out;
    for (const auto& [k, v] : it->items()) {
        if (!v.is_string()) return std::nullopt;
        out.emplace(k, v.get<std::string>());
    }
    return out;
}

// Retry-After as a number of seconds (at most nine digits); nullopt for a date or anything else.
std::optional<std::chrono::seconds> retryAfter(const std::string& v) {
    // Nine digits cap the wait at 999999999 seconds, so neither n nor the later addition to the
    // current time overflows.
    if (v.empty() || v.size() > 9) return std::nullopt;
    long long n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return std::chrono::seconds(n);
}

// Loops because write may take just part of the data. An interrupted call is retried, and a result
// of zero counts as failure so that the loop cannot spin.
bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Without a data folder storeFile stays empty, which turns off both loading and storing.
RemoteConfigClient::Options settingsOptions() {
    const Settings& s = GameSettings();
    RemoteConfigClient::Options o;
    o.address = s.remoteConfigUrl;
    if (!s.dataFolder.empty()) o.storeFile = s.dataFolder / kStoreName;
    return o;
}

}  // namespace

RemoteConfigClient::RemoteConfigClient() : RemoteConfigClient(eng(), settingsOptions()) {}

// loadStored() fills activated_ without the lock, as no other thread can hold the object during
// construction.
RemoteConfigClient::RemoteConfigClient(engine::Engine& engine, Options options)
    : engine_(engine), options_(std::move(options)) {
    loadStored();
}

// Replaces the earlier defaults as a whole instead of merging them, then returns a task that is
// already complete.
engine::Task<void> RemoteConfigClient::SetDefaultsAsync(std::map<std::string, std::string> defaults) {
    std::lock_guard lock(mutex_);
    defaults_ = std::move(defaults);
    return engine::Task<void>::fromResult();
}

// A second check for the same key replaces the first.
void RemoteConfigClient::SetValueCheck(const std::string& key, std::string expected,
                                       std::function<bool(const std::string&)> check) {
    std::lock_guard lock(mutex_);
    checks_[key] = ValueCheck{std::move(expected), std::move(check)};
}

// An activated value wins even when it is empty text; the default is used only when the key is
// absent from activated_.
std::string RemoteConfigClient::GetValue(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (auto it = activated_.find(key); it != activated_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return {};
}

ConfigInfo RemoteConfigClient::Info() const {
    std::lock_guard lock(mutex_);
    return info_;
}

engine::Task<void> RemoteConfigClient::FetchAsync(std::chrono::seconds) {
    {
        // Pending is set before the GET starts, so it cannot overwrite the outcome of that GET.
        // The lock must end here because settle() takes the same mutex.
        std::lock_guard lock(mutex_);
        info_.LastFetchStatus = FetchStatus::Pending;
    }
    return startFetch();
}

// The record is updated before the throw, so code that reacts to the faulted task can already read
// the reason. The caller must not hold mutex_, which is locked here and is not recursive.
// ThrottledEndTime changes only for a throttled failure and otherwise keeps its earlier value.
void RemoteConfigClient::fail(FetchFailureReason reason, const std::string& why,
                              Clock::time_point throttledUntil) {
    {
        std::lock_guard lock(mutex_);
        info_.LastFetchStatus = FetchStatus::Failure;
        info_.LastFetchFailureReason = reason;
        if (reason == FetchFailureReason::Throttled) info_.ThrottledEndTime = throttledUntil;
    }
    engine_.log().warning("remote configuration: the fetch failed: " + why);
    throw FetchError(why);
}

// Called inside the worker's job, so a bad address ends the fetch like any other failure.
// Dereferencing at the end is valid because fail() does not return.
HttpAddress RemoteConfigClient::address() {
    const auto address = ParseHttpAddress(options_.address);
    if (options_.address.empty()) fail(FetchFailureReason::Error, "no address is set");
    if (!address) fail(FetchFailureReason::Error, "the address is not an http(s) address");
    return *address;
}

// Runs in stages: how the request ended, the HTTP status, the JSON shape, then the value checks.
// fetched_ is assigned only after the last stage, so a failed fetch leaves an earlier waiting set
// as it was.
void RemoteConfigClient::settle(const HttpAnswer& res) {
    switch (res.end) {
        case HttpAnswer::End::Stopped:
            // Cancelling leaves the record untouched, so its status stays Pending. The cases below
            // need no break because fail() throws.
            throw engine::TaskCanceled();
        case HttpAnswer::End::TooLarge:
            fail(FetchFailureReason::Error,
                 "the answer is larger than " + std::to_string(options_.limits.bodyLimit) + " bytes");
        case HttpAnswer::End::PastDeadline:
            fail(FetchFailureReason::Error,
                 "no whole answer within " + durationText(options_.limits.deadline));
        case HttpAnswer::End::NoAnswer:
            fail(FetchFailureReason::Error, "no answer (" + res.problem + ")");
        case HttpAnswer::End::Answered:
            break;
    }
    if (res.status == 429) {
        // "120" gives an end time two minutes from now; a missing header or one holding a date
        // gives 60 seconds.
        const auto wait = retryAfter(res.retryAfter).value_or(kDefaultThrottle);
        fail(FetchFailureReason::Throttled, "throttled (HTTP 429)", Clock::now() + wait);
    }
    if (res.status != 200) fail(FetchFailureReason::Error, "HTTP status " + std::to_string(res.status));
    auto entries = readEntries(res.body);
    if (!entries) fail(FetchFailureReason::Error, "the answer is not a JSON object of text entries");
    std::map<std::string, ValueCheck> checks;
    {
        // The checks are copied so that they run without the lock. Both a check that calls
        // GetValue() and the fail() below would otherwise lock mutex_ twice on one thread.
        std::lock_guard lock(mutex_);
        checks = checks_;
    }
    // A key that the answer leaves out is not checked and does not fail the fetch.
    for (const auto& [key, check] : checks)
        if (auto it = entries->find(key); it != entries->end() && !check.passes(it->second))
            fail(FetchFailureReason::Error, "the value of \"" + key + "\" is not " + check.expected);

    // Values and record change under one lock, so Info() cannot report success before the values
    // are in place. A set still waiting for activation is replaced.
    std::lock_guard lock(mutex_);
    fetched_ = std::move(*entries);
    info_.LastFetchStatus = FetchStatus::Success;
    info_.LastFetchFailureReason = FetchFailureReason::Invalid;
    info_.FetchTime = Clock::now();
}

// Activation replaces the whole map, so a key missing from the new set falls back to its default.
// The file is written after the lock is released, so GetValue() does not wait for the disk.
engine::Task<bool> RemoteConfigClient::FetchAndActivateAsync() {
    return engine::runOnWorker(engine_.workers(), [this] {
        std::map<std::string, std::string> values;
        {
            std::lock_guard lock(mutex_);
            if (!fetched_) return false;
            values = std::move(*fetched_);
            // A moved-from optional still counts as filled. Without the reset, a second call would
            // activate a leftover map instead of returning false.
            fetched_.reset();
            activated_ = values;
        }
        storeActivated(values);
        return true;
    });
}

// Writes a temporary file, syncs it and renames it over the store, so a reader finds the old
// content or the new. A failure is logged and not thrown, as the values are already active in
// memory.
void RemoteConfigClient::storeActivated(const std::map<std::string, std::string>& values) {
    if (options_.storeFile.empty()) return;
    const auto& file = options_.storeFile;
    const std::string text = json{{"entries", values}}.dump() + "\n";
    // Placed beside the target because rename cannot cross file systems.
    const auto temp = std::filesystem::path(file.string() + ".tmp");
    auto problem = [&](const std::string& what) {
        engine_.log().warning("remote configuration: cannot store the activated values in " + file.string() +
                              ": " + what + "; this launch uses them, the next one will not");
    };
    std::error_code ec;
    // The error code is not examined here; a folder that could not be made shows up when open
    // fails.
    std::filesystem::create_directories(file.parent_path(), ec);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return problem(std::strerror(errno));
    // The sync comes before the rename, so that the final name does not point to data that has not
    // reached the disk.
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    // Saved at once, since close and remove may change errno.
    const int err = errno;
    ::close(fd);
    if (!written) {
        std::filesystem::remove(temp, ec);
        return problem(std::strerror(err));
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int renameErr = errno;
        std::filesystem::remove(temp, ec);
        return problem(std::strerror(renameErr));
    }
    // The rename itself lasts once the folder is on disk.
    const int dir =
        ::open(file.parent_path().empty() ? "." : file.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// A missing file returns silently, as on a first launch. Damage is logged and leaves activated_
// empty, so the defaults apply.
void RemoteConfigClient::loadStored() {
    if (options_.storeFile.empty()) return;
    const auto& file = options_.storeFile;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    auto damaged = [&](const std::string& why) {
        engine_.log().warning("remote configuration: " + file.string() + " is damaged (" + why +
                              "); it is ignored");
    };
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return damaged("cannot read it");
    // Tested before the file is read into memory; the default bodyLimit of 65536 allows 262144
    // bytes.
    if (size > 4 * options_.limits.bodyLimit) return damaged("too large");
    std::ifstream in(file, std::ios::binary);
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) return damaged("cannot read it");
    auto entries = readEntries(body);
    if (!entries) return damaged("not a JSON object of text entries");
    // Value checks cannot be registered yet during construction, so these entries have passed only
    // the shape test.
    activated_ = std::move(*entries);
}

}  // namespace quorl
