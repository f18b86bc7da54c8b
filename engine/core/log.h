#pragma once
#include <cstdint>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// "INFO", "WARNING" or "ERROR".
const char* logLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
    /// The line's place in the log: 0 for the first line written, and one more for each after it.
    uint64_t seq = 0;
};

/// The engine's log. Lines are UTF-8 and kept byte for byte; each goes to stderr (unless quiet),
/// to the optional log file, and to the in-memory history that tests and the script driver read.
/// The history holds the last kRecentLines lines, and any from keepFrom() on; sequence numbers
/// let a reader carry on exactly where it left off. Any thread may write; each line is written
/// whole, and lines keep the order in which they came.
class Log {
public:
    /// How many of the latest lines the history holds (beyond what keepFrom() holds back).
    static constexpr size_t kRecentLines = 1000;

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    /// Also appends every line to `path`; returns false if the file cannot be opened.
    bool openFile(const std::string& path);
    /// Stops echoing lines to stderr (the history and the file still get them).
    void setQuiet(bool quiet);

    /// How many lines were written since the log was made: the sequence number of the next one.
    uint64_t written() const;
    /// A copy of the lines the history holds, in order.
    std::vector<LogLine> lines() const;
    /// The held lines numbered `first` or later (a copy); empty when there are none yet.
    std::vector<LogLine> linesFrom(uint64_t first) const;
    /// True when some held line contains `needle`.
    bool contains(std::string_view needle) const;
    /// Holds every line numbered `first` or later, however many come, until called again; lines
    /// already let go stay gone. UINT64_MAX, the default, holds only the latest kRecentLines.
    void keepFrom(uint64_t first);

private:
    void trim();

    mutable std::mutex mutex_;
    std::deque<LogLine> lines_;
    uint64_t written_ = 0;
    uint64_t keepFrom_ = UINT64_MAX;
    std::ofstream file_;
    bool quiet_ = false;
};

}  // namespace engine
