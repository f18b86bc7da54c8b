#pragma once
#include <cstdio>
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
};

/// The engine's log. Lines are UTF-8 and kept byte for byte; each goes to stderr (unless quiet),
/// to the optional log file, and to the in-memory history that tests and the script driver read.
/// Any thread may write; each line is written whole, and lines keep the order in which they came.
class Log {
public:
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    /// Also appends every line to `path`; returns false if the file cannot be opened.
    bool openFile(const std::string& path);
    /// Stops echoing lines to stderr (the history and the file still get them).
    void setQuiet(bool quiet);

    /// A copy of every line written since the log was made, in order.
    std::vector<LogLine> lines() const;
    /// The lines from index `first` on (a copy); empty when there are none yet.
    std::vector<LogLine> linesFrom(size_t first) const;
    /// True when some line contains `needle`.
    bool contains(std::string_view needle) const;

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    std::ofstream file_;
    bool quiet_ = false;
};

}  // namespace engine
