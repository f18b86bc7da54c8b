// The rival-names reader on any bytes: names, or an AssetError.
#include <cstdint>
#include <string>

#include "engine/core/asset_error.h"
#include "gameplay/data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        quorl::readNames(std::string(reinterpret_cast<const char*>(data), size), "PLACES.txt");
    } catch (const engine::AssetError&) {
    }
    return 0;
}
