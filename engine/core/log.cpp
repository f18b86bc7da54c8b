/*
 * Keeps a numbered in-memory history of log lines and can echo them to stderr and a file. The
 * public calls lock one mutex, so a line is stored, trimmed and printed as one step, and readers
 * get copies.
 */
#include "engine/core/log.h"

#include <iostream>

namespace engine {

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "INFO";
        case LogLevel::Warning:
            return "WARNING";
        case LogLevel::Error:
            return "ERROR";
    }
    return "INFO";
}

void Log::write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text), written_++});
    trim();
    if (!quiet_) std::cerr << logLevelName(level) << ": " << text << '\n';
    // Flushed per line so the file is current even if the program dies soon after.
    if (file_.is_open()) file_ << logLevelName(level) << ": " << text << '\n' << std::flush;
}

// The caller holds mutex_. A line goes only when it is beyond kRecentLines and numbered below
// keepFrom_.
void Log::trim() {
    while (lines_.size() > kRecentLines && lines_.front().seq < keepFrom_) lines_.pop_front();
}

bool Log::openFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    file_.open(path, std::ios::app);
    return file_.is_open();
}

void Log::setQuiet(bool quiet) {
    std::lock_guard lock(mutex_);
    quiet_ = quiet;
}

uint64_t Log::written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

std::vector<LogLine> Log::lines() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

std::vector<LogLine> Log::linesFrom(uint64_t first) const {
    std::lock_guard lock(mutex_);
    // The held lines are numbered one after another, so the first wanted is found by subtraction.
    const uint64_t oldest = written_ - lines_.size();
    // With written_ at 1500 and 1000 lines held, oldest is 500: first 700 skips 200, first 100
    // skips none.
    const uint64_t skip = first > oldest ? first - oldest : 0;
    if (skip >= lines_.size()) return {};
    return {lines_.begin() + std::ptrdiff_t(skip), lines_.end()};
}

bool Log::contains(std::string_view needle) const {
    std::lock_guard lock(mutex_);
    for (const auto& line : lines_)
        if (line.text.find(needle) != std::string::npos) return true;
    return false;
}

void Log::keepFrom(uint64_t first) {
    std::lock_guard lock(mutex_);
    keepFrom_ = first;
    trim();
}

}  // namespace engine
