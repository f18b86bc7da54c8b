// The remote value reader and the address reader on any bytes: show probabilities or nothing,
// an address or nothing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ads/ads_data.h"
#include "ads/platform/http_address.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto config = quorl::readRemoteConfigValue(text)) (void)quorl::remoteConfigValueText(*config);
    (void)quorl::ParseHttpAddress(text);
    return 0;
}
