// The settings reader on any bytes: the settings, or an AssetError naming the file and field.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ads/settings.h"
#include "engine/core/asset_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quorl::SettingsLayer layer;
    try {
        quorl::ReadSettingsText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json",
                                layer);
    } catch (const engine::AssetError&) {
    }
    return 0;
}
