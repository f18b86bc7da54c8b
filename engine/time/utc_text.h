#pragma once
#include <chrono>
#include <string>

namespace engine {

/// A moment as UTC in ISO 8601 to the second, e.g. "2026-12-23T21:30:00Z".
std::string utcText(std::chrono::system_clock::time_point t);

}  // namespace engine
