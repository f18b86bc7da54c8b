#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

/// The whole of `file`, refused with an AssetError naming it when it cannot be read or holds more
/// than `cap` bytes; `kind` ("a JSON asset", ...) says in the message what may be that large.
std::string readCappedFile(const std::filesystem::path& file, std::size_t cap, const std::string& kind);

/// Checks that `file` holds at most `cap` bytes without reading it (for readers that open the
/// file themselves); the same AssetError as readCappedFile.
void checkFileSize(const std::filesystem::path& file, std::size_t cap, const std::string& kind);

/// "16 MB", "512 KB" or "100 bytes": a cap as messages and documents give it.
std::string capText(std::size_t bytes);

}  // namespace engine
