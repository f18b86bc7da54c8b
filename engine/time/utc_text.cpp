/*
 * Formats a system clock moment as UTC text to the second, or "?" when the calendar conversion
 * fails.
 */
#include "engine/time/utc_text.h"

#include <ctime>

namespace engine {

std::string utcText(std::chrono::system_clock::time_point t) {
    const std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    if (!gmtime_r(&secs, &tm)) return "?";
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

}  // namespace engine
