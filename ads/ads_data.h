#pragma once
// The ad layer's authored data: the placements with their waterfalls of ad units, and the show
// probabilities. Field names are also the keys of the JSON forms.

#include <atomic>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Resources;
}

namespace quorl {

enum class AdsType : int32_t { banner = 0, interstitial = 1, rewarded = 2 };

/// The member name ("banner", "interstitial", "rewarded"); an unknown value gives "".
const char* adsTypeName(AdsType t);
/// The member by its exact name, or nothing.
std::optional<AdsType> parseAdsType(const std::string& name);

/// One ad unit of a waterfall.
struct AdsIDJson {
    std::string ad_source;  // network key: "max", "admob", "csj", "audiencenetwork"
    std::string ad_id;      // the network's unit id
    int ad_order = 0;       // rank; the stored order is the waterfall order
    bool operator==(const AdsIDJson&) const = default;
};

/// The wrapper a JSON array of units is read through ({"InfoList": [...]}).
struct AdsIDJsons {
    std::vector<AdsIDJson> InfoList;
};

/// One placement.
struct AdsInfo {
    std::string Name;
    quorl::AdsType AdsType = quorl::AdsType::banner;
    std::string Dscribe;
    std::vector<AdsIDJson> AdsIDJsons;
    bool operator==(const AdsInfo&) const = default;
};

/// The ad unit asset "AdsData": placements per platform (the game uses the Android list).
struct AdsData {
    std::vector<AdsInfo> IosAppLovinMax;
    std::vector<AdsInfo> AndroidAppLovinMax;
    bool operator==(const AdsData&) const = default;
};

/// The show probability of one placement.
struct RemoteConfigData {
    std::string Category;
    float gailv_android = 0;
    float gailv_ios = 0;
    bool operator==(const RemoteConfigData&) const = default;
};

/// The remote configuration: the first entry whose Category matches a placement decides.
struct RemoteConfigJson {
    std::vector<RemoteConfigData> remoteConfigDatas;
};

/// The show probabilities in force. Replaced as a whole by one atomic store (from a worker at
/// start-up, from the main thread after activation); a reader takes one reference per play request
/// and sees the old object or the new one, never a mix. An installed object is never changed.
class RemoteConfigInForce {
public:
    /// The configuration in force now (never null).
    std::shared_ptr<const RemoteConfigJson> load() const { return current_.load(std::memory_order_acquire); }
    /// Installs `config` in place of the one in force.
    void store(RemoteConfigJson config) {
        current_.store(std::make_shared<const RemoteConfigJson>(std::move(config)),
                       std::memory_order_release);
    }

private:
    std::atomic<std::shared_ptr<const RemoteConfigJson>> current_{std::make_shared<const RemoteConfigJson>()};
};

/// The show-probability asset "AdvertisementData".
struct AdvertisementData {
    RemoteConfigInForce CurrendRemoteComfigJson;
};

// JSON forms. Reading: keys are matched by name, an absent key leaves its field empty or 0, other
// keys are ignored; a value of the wrong type is an error (a std::exception).
void to_json(nlohmann::json& j, const AdsIDJson& u);
void from_json(const nlohmann::json& j, AdsIDJson& u);
void from_json(const nlohmann::json& j, AdsIDJsons& u);
void to_json(nlohmann::json& j, const AdsInfo& p);
void from_json(const nlohmann::json& j, AdsInfo& p);
void to_json(nlohmann::json& j, const AdsData& d);
void from_json(const nlohmann::json& j, AdsData& d);
void to_json(nlohmann::json& j, const RemoteConfigData& r);
void from_json(const nlohmann::json& j, RemoteConfigData& r);
void to_json(nlohmann::json& j, const RemoteConfigJson& r);
void from_json(const nlohmann::json& j, RemoteConfigJson& r);

/// Reads a remote value (a JSON array of show probabilities) wrapped as {"remoteConfigDatas": …};
/// nothing when it is not such an array.
std::optional<RemoteConfigJson> readRemoteConfigValue(std::string_view value);
/// The text of a configuration as the remote value holds it (the JSON array).
std::string remoteConfigValueText(const RemoteConfigJson& c);

/// Loads the two data assets; errors are AssetErrors naming the file and field.
AdsData loadAdsData(engine::Resources& res, const std::string& path);
void loadAdvertisementData(engine::Resources& res, const std::string& path, AdvertisementData& into);

}  // namespace quorl
