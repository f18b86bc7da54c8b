// The store's open of an arbitrary file: a store that reads and writes without error, or a
// StoreError at open that leaves the file byte for byte as it was.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "engine/store/key_value_store.h"

namespace fs = std::filesystem;

namespace {
const fs::path& folder() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("quorl-fuzz-store-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}
std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path file = folder() / "prefs.sqlite";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::optional<engine::KeyValueStore> store;
    try {
        store.emplace(file);
    } catch (const engine::StoreError&) {
        // A refused file is left alone.
        if (bytesOf(file) != bytes) std::abort();
    }
    if (store) {
        // A file that opened is checked whole: reading and writing it must not fail later. An
        // exception escaping here is a finding.
        for (const auto& [key, value] : store->all()) store->get(key, value);
        store->set("NowLevel", 2);
        if (store->get("NowLevel", 0) != 2) std::abort();
        store.reset();
    }
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(file.string() + suffix, ec);
    return 0;
}
