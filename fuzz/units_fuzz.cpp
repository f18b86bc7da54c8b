// The ad unit list reader of the authoring step on any bytes: placements, or an AuthoringError
// naming the file and the line.
#include <cstdint>
#include <string>
#include <vector>

#include "ads/ads_authoring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<quorl::AdsInfo> placements;
    try {
        quorl::RebuildList(placements, std::string(reinterpret_cast<const char*>(data), size), "units.txt");
    } catch (const quorl::AuthoringError&) {
    }
    return 0;
}
