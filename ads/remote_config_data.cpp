/*
 * Converts show probabilities between JSON text and structs. Reading is all or nothing: one bad
 * entry rejects the whole array, so a caller does not receive a partial configuration. Writing
 * goes through the shortest float text to keep the numbers readable.
 */
#include "ads/remote_config_data.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace quorl {

namespace {
using nlohmann::json;

// Returns true for an absent key and leaves `into` at its default; false means the key is present
// but unusable.
bool readProbability(const json& entry, const char* key, float& into) {
    auto it = entry.find(key);
    if (it == entry.end()) return true;
    if (!it->is_number()) return false;
    const double d = it->get<double>();
    // Narrowing a double outside float's range is undefined, so 1e39 is refused before the cast.
    if (!std::isfinite(d) || std::abs(d) > double(std::numeric_limits<float>::max())) return false;
    into = float(d);
    return true;
}

// The double whose shortest text is the float's, so 0.7f is written "0.7".
double shortest(float f) {
    // 32 characters are enough for the shortest text of a float.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}
}  // namespace

std::optional<RemoteConfigJson> ReadRemoteConfigValue(std::string_view value) {
    const json j = json::parse(value, nullptr, false);
    if (j.is_discarded() || !j.is_array()) return std::nullopt;
    RemoteConfigJson config;
    config.remoteConfigDatas.reserve(j.size());
    for (const auto& entry : j) {
        if (!entry.is_object()) return std::nullopt;
        RemoteConfigData d;
        if (auto it = entry.find("Category"); it != entry.end()) {
            if (!it->is_string()) return std::nullopt;
            d.Category = it->get<std::string>();
        }
        if (!readProbability(entry, "gailv_android", d.gailv_android) ||
            !readProbability(entry, "gailv_ios", d.gailv_ios))
            return std::nullopt;
        // Array order and repeated categories are kept, which matters because the first match
        // decides.
        config.remoteConfigDatas.push_back(std::move(d));
    }
    return config;
}

json RemoteConfigArray(const RemoteConfigJson& config) {
    json a = json::array();
    for (const auto& d : config.remoteConfigDatas)
        a.push_back({{"Category", d.Category},
                     {"gailv_android", shortest(d.gailv_android)},
                     {"gailv_ios", shortest(d.gailv_ios)}});
    return a;
}

}  // namespace quorl
