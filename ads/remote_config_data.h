#pragma once
// The show probability of each placement, as the remote key "advertisement" carries it.

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorl {

/// The show probability of one placement.
struct RemoteConfigData {
    std::string Category;     // the placement name it applies to
    float gailv_android = 0;  // 0 to 1: the share of play requests carried out on Android
    float gailv_ios = 0;      // the same for iOS; carried, never read
};

/// The remote configuration: the first entry whose Category matches a placement decides.
struct RemoteConfigJson {
    std::vector<RemoteConfigData> remoteConfigDatas;
};

/// Reads a value of the key "advertisement": a JSON array of objects with "Category" (text),
/// "gailv_android" and "gailv_ios" (numbers, with or without a fraction). An absent key leaves its
/// field empty or 0 and other keys are ignored. Anything else (not JSON, not an array, an element
/// that is not an object, a key of the wrong type, a number beyond a float's range) gives nullopt.
std::optional<RemoteConfigJson> ReadRemoteConfigValue(std::string_view value);

/// The JSON array form of `config`, numbers written as their shortest float text (0.7, not
/// 0.699999988).
nlohmann::json RemoteConfigArray(const RemoteConfigJson& config);

}  // namespace quorl
