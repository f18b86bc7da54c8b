/*
 * Holds files to a byte cap before and while they are read into memory. The size the filesystem
 * reports is compared first, so an oversized file is refused without being opened; the reader then
 * counts the bytes it really gets. Both refusals end in one AssetError message.
 */
#include "engine/resources/capped_file.h"

#include <fstream>

#include "engine/core/asset_error.h"

namespace engine {

std::string capText(std::size_t bytes) {
    // Only exact multiples take the larger unit, so a cap is never rounded: 1572864 gives "1536
    // KB" and 1500 gives "1500 bytes".
    if (bytes >= (std::size_t(1) << 20) && bytes % (std::size_t(1) << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

namespace {
[[noreturn]] void tooLarge(const std::filesystem::path& file, std::size_t cap, const std::string& kind,
                           std::uintmax_t size) {
    const std::string what = size ? std::to_string(size) + " bytes" : std::string("larger");
    throw AssetError(file.string() + ": " + what + ", more than the " + capText(cap) + " " + kind +
                     " may be");
}
}  // namespace

void checkFileSize(const std::filesystem::path& file, std::size_t cap, const std::string& kind) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // A size that cannot be had is no refusal here.
    if (!ec && size > cap) tooLarge(file, cap, kind, size);
}

std::string readCappedFile(const std::filesystem::path& file, std::size_t cap, const std::string& kind) {
    checkFileSize(file, cap, kind);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AssetError(file.string() + ": cannot be read");
    // Read in chunks, so a file that grew since it was measured (or reports no size) still stops
    // at the cap.
    std::string body;
    char chunk[16384];
    // The last, short read fails but still has a count, so the tail is appended.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        body.append(chunk, std::size_t(in.gcount()));
        if (body.size() > cap) tooLarge(file, cap, kind, 0);
    }
    if (in.bad()) throw AssetError(file.string() + ": read error");
    return body;
}

}  // namespace engine
