/*
 * Converts the ad data to and from JSON and loads the two assets. nlohmann::json finds the to_json
 * and from_json overloads by type, so reading a whole asset descends through lists, placements and
 * units on its own. The readers throw on a bad value; the asset loaders turn that into an
 * AssetError with the file's path, while readRemoteConfigValue turns it into an empty result.
 */
#include "ads/ads_data.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/asset_error.h"
#include "engine/resources/resources.h"

namespace quorl {

using nlohmann::json;

const char* adsTypeName(AdsType t) {
    switch (t) {
        case AdsType::banner:
            return "banner";
        case AdsType::interstitial:
            return "interstitial";
        case AdsType::rewarded:
            return "rewarded";
    }
    return "";
}

// Compares against adsTypeName, so the spellings live in one place. Case counts: "Banner" gives
// nothing.
std::optional<AdsType> parseAdsType(const std::string& name) {
    for (AdsType t : {AdsType::banner, AdsType::interstitial, AdsType::rewarded})
        if (name == adsTypeName(t)) return t;
    return std::nullopt;
}

namespace {
// An absent key leaves the field as it is (empty or 0).
template <class T>
void readKey(const json& j, const char* key, T& field) {
    // A key that is present with null is not absent: reading null into a string or list throws.
    if (auto it = j.find(key); it != j.end()) it->get_to(field);
}

// Numbers with or without a fraction; a JSON integer too large for an int is an error, not a wrap.
void readInt(const json& j, const char* key, int& field) {
    auto it = j.find(key);
    if (it == j.end()) return;
    // 2.0 is refused, because the parser holds it as a floating-point number. The range is tested
    // on 64 bits before narrowing, so 3000000000 is an error.
    if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN || it->get<int64_t>() > INT32_MAX)
        throw std::invalid_argument(std::string("\"") + key + "\" must be a 32-bit integer");
    field = int(it->get<int64_t>());
}

void readFloat(const json& j, const char* key, float& field) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_number()) throw std::invalid_argument(std::string("\"") + key + "\" must be a number");
    const double d = it->get<double>();
    // 1e39 is a valid double but too large for a float, and casting it would be undefined
    // behaviour.
    if (!std::isfinite(d) || std::abs(d) > double(std::numeric_limits<float>::max()))
        throw std::invalid_argument(std::string("\"") + key + "\" is beyond a float's range");
    field = float(d);
}

// The double whose shortest text is the float's, so 0.7f is written "0.7", not 0.699999988.
double shortest(float f) {
    // to_chars without a precision writes the fewest digits that identify the float, and 32
    // characters are ample for that.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

// find() on an array or a number just reports the key as missing, so without this check a value of
// the wrong shape would pass as an object full of defaults.
void requireObject(const json& j, const char* what) {
    if (!j.is_object()) throw std::invalid_argument(std::string(what) + " must be an object");
}
}  // namespace

void to_json(json& j, const AdsIDJson& u) {
    j = json{{"ad_source", u.ad_source}, {"ad_id", u.ad_id}, {"ad_order", u.ad_order}};
}

void from_json(const json& j, AdsIDJson& u) {
    requireObject(j, "an ad unit");
    readKey(j, "ad_source", u.ad_source);
    readKey(j, "ad_id", u.ad_id);
    readInt(j, "ad_order", u.ad_order);
}

void from_json(const json& j, AdsIDJsons& u) {
    requireObject(j, "the unit list");
    readKey(j, "InfoList", u.InfoList);
}

void to_json(json& j, const AdsInfo& p) {
    // The type is stored as its number, so rewarded is written as 2; renumbering the enum would
    // change the meaning of existing assets.
    j = json{{"Name", p.Name},
             {"AdsType", int32_t(p.AdsType)},
             {"Dscribe", p.Dscribe},
             {"AdsIDJsons", p.AdsIDJsons}};
}

void from_json(const json& j, AdsInfo& p) {
    requireObject(j, "a placement");
    readKey(j, "Name", p.Name);
    // Starts from the current value, so an absent key keeps the default, banner.
    int type = int(p.AdsType);
    readInt(j, "AdsType", type);
    // A number outside the enum, such as 7, is kept as it is; AdsController::Init logs it and
    // builds no waterfall.
    p.AdsType = AdsType(type);
    readKey(j, "Dscribe", p.Dscribe);
    readKey(j, "AdsIDJsons", p.AdsIDJsons);
}

void to_json(json& j, const AdsData& d) {
    j = json{{"IosAppLovinMax", d.IosAppLovinMax}, {"AndroidAppLovinMax", d.AndroidAppLovinMax}};
}

void from_json(const json& j, AdsData& d) {
    requireObject(j, "AdsData");
    readKey(j, "IosAppLovinMax", d.IosAppLovinMax);
    readKey(j, "AndroidAppLovinMax", d.AndroidAppLovinMax);
}

void to_json(json& j, const RemoteConfigData& r) {
    j = json{{"Category", r.Category},
             {"gailv_android", shortest(r.gailv_android)},
             {"gailv_ios", shortest(r.gailv_ios)}};
}

void from_json(const json& j, RemoteConfigData& r) {
    requireObject(j, "a show probability");
    readKey(j, "Category", r.Category);
    readFloat(j, "gailv_android", r.gailv_android);
    readFloat(j, "gailv_ios", r.gailv_ios);
}

void to_json(json& j, const RemoteConfigJson& r) { j = json{{"remoteConfigDatas", r.remoteConfigDatas}}; }

void from_json(const json& j, RemoteConfigJson& r) {
    requireObject(j, "the remote configuration");
    readKey(j, "remoteConfigDatas", r.remoteConfigDatas);
}

// All or nothing: one bad entry rejects the whole value, so the caller never gets part of a
// configuration. An empty array is valid and gives a configuration without entries, which is
// different from no result.
std::optional<RemoteConfigJson> readRemoteConfigValue(std::string_view value) {
    try {
        json v = json::parse(value.begin(), value.end());
        if (!v.is_array()) return std::nullopt;
        json wrapped = json{{"remoteConfigDatas", std::move(v)}};
        return wrapped.get<RemoteConfigJson>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Writes the bare array without the "remoteConfigDatas" wrapper, which is the form
// readRemoteConfigValue takes.
std::string remoteConfigValueText(const RemoteConfigJson& c) { return json(c.remoteConfigDatas).dump(); }

AdsData loadAdsData(engine::Resources& res, const std::string& path) {
    try {
        return res.json(path).get<AdsData>();
    } catch (const engine::AssetError&) {
        throw;  // names the file already
    } catch (const std::exception& e) {
        // The readers' messages do not know the file, so its path is put in front.
        throw engine::AssetError(res.file(path, ".json").string() + ": " + e.what());
    }
}

void loadAdvertisementData(engine::Resources& res, const std::string& path, AdvertisementData& into) {
    try {
        const json& j = res.json(path);
        requireObject(j, "AdvertisementData");
        // Read into a local first: if a value is bad, the configuration in force stays untouched.
        // An absent key installs an empty configuration.
        RemoteConfigJson c;
        readKey(j, "CurrendRemoteComfigJson", c);
        into.CurrendRemoteComfigJson.store(std::move(c));
    } catch (const engine::AssetError&) {
        throw;  // names the file already
    } catch (const std::exception& e) {
        throw engine::AssetError(res.file(path, ".json").string() + ": " + e.what());
    }
}

}  // namespace quorl
