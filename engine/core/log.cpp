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
    lines_.push_back({level, std::string(text)});
    if (!quiet_) std::cerr << logLevelName(level) << ": " << text << '\n';
    if (file_.is_open()) file_ << logLevelName(level) << ": " << text << '\n' << std::flush;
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

std::vector<LogLine> Log::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<LogLine> Log::linesFrom(size_t first) const {
    std::lock_guard lock(mutex_);
    if (first >= lines_.size()) return {};
    return {lines_.begin() + std::ptrdiff_t(first), lines_.end()};
}

bool Log::contains(std::string_view needle) const {
    std::lock_guard lock(mutex_);
    for (const auto& line : lines_)
        if (line.text.find(needle) != std::string::npos) return true;
    return false;
}

}  // namespace engine
