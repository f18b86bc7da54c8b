#pragma once
#include <stdexcept>
#include <string>

namespace engine {

/// A broken or missing authored asset, bad input file or malformed setting. The message names the
/// file and, where there is one, the field or line and what was expected; the program's top level
/// prints it as one line and exits non-zero.
class AssetError : public std::runtime_error {
public:
    explicit AssetError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
