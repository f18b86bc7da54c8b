/*
 * Merges settings files, an environment key and an option's address into one Settings object. Each
 * file goes through readFile, where ReadSettingsText parses and checks it into a layer of
 * optionals, and applyLayer lays that over what earlier sources gave. Malformed files and
 * addresses throw AssetError, whereas an unusable SDK key only logs a warning and stays out of the
 * result. GameSettings returns the outcome only after the caller hands it to BindGameSettings.
 */
#include "ads/settings.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "ads/platform/http_address.h"
#include "ads/sdk/knobs.h"
#include "ads/sdk/sdk_key.h"
#include "engine/core/asset_error.h"
#include "engine/core/log.h"

namespace quorl {

namespace {

using nlohmann::json;

constexpr size_t kMaxSettingsBytes = 1 << 20;

// Callers pass what was expected, not the value they rejected, so a key of the wrong type does not
// end up in the message. Being noreturn, it lets them read the value straight after the check.
[[noreturn]] void fieldError(const std::string& file, const std::string& field, const std::string& what) {
    throw engine::AssetError(file + ": field '" + field + "': " + what);
}

std::string text(const json& v, const std::string& file, const std::string& field) {
    if (!v.is_string()) fieldError(file, field, "expected a text");
    return v.get<std::string>();
}

double number(const json& v, const std::string& file, const std::string& field, double lo, double hi) {
    if (!v.is_number()) fieldError(file, field, "expected a number");
    const double d = v.get<double>();
    // Both bounds are accepted. A NaN would pass the two comparisons, so the finite test has to
    // stand beside them.
    if (!std::isfinite(d) || d < lo || d > hi) {
        char range[64];
        std::snprintf(range, sizeof range, "expected a number from %g to %g", lo, hi);
        fieldError(file, field, range);
    }
    return d;
}

void readAdSim(const json& j, const std::string& file, AdSimSettings& into) {
    if (!j.is_object()) fieldError(file, "adSim", "expected an object of knobs");
    for (const auto& [name, v] : j.items()) {
        const std::string field = "adSim." + name;
        // The name is checked against the SDK's list first, because knob() gives nullptr for a
        // name it lacks and the assignment below dereferences it.
        const adsdk::KnobSpec* k = adsdk::findKnob(name);
        if (!k) fieldError(file, field, "unknown knob (" + adsdk::knobNamesText() + ")");
        *into.knob(name) = number(v, file, field, 0, k->max);
    }
}

// Only fields that are set replace earlier ones. An empty string counts as set: a later file with
// "sdkKey": "" cancels the key of an earlier file.
void applyLayer(const SettingsLayer& l, SettingsLayer& merged) {
    if (l.sdkKey) merged.sdkKey = l.sdkKey;
    if (l.remoteConfigUrl) merged.remoteConfigUrl = l.remoteConfigUrl;
    if (l.analyticsStatus) merged.analyticsStatus = l.analyticsStatus;
    for (const auto& k : adsdk::kKnobSpecs)
        if (const auto& v = *l.adSim.knob(k.name)) *merged.adSim.knob(k.name) = v;
}

// Reads one settings file onto `merged`; false when it is absent and that is allowed.
bool readFile(const std::filesystem::path& path, bool required, SettingsLayer& merged,
              std::string& keySource) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        if (required) throw engine::AssetError(path.string() + ": no such settings file");
        return false;
    }
    if (std::filesystem::is_directory(path, ec))
        throw engine::AssetError(path.string() + ": is a folder, not a settings file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw engine::AssetError(path.string() + ": cannot read the settings file");
    std::string body;
    char chunk[4096];
    // The last read usually comes up short and fails, yet gcount still holds its bytes: a
    // 5000-byte file arrives as 4096 and then 904. Checking the size inside the loop stops an
    // oversized file early instead of loading it whole.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        body.append(chunk, size_t(in.gcount()));
        if (body.size() > kMaxSettingsBytes)
            throw engine::AssetError(path.string() + ": a settings file larger than 1 MB");
    }
    SettingsLayer layer;
    ReadSettingsText(body, path.string(), layer);
    // Follows the same last-one-wins order as the merge, so a warning about the key can name the
    // source it came from.
    if (layer.sdkKey) keySource = path.string();
    applyLayer(layer, merged);
    return true;
}

Settings gSettings;

}  // namespace

void ReadSettingsText(std::string_view body, const std::string& file, SettingsLayer& into) {
    json j;
    try {
        j = json::parse(body);
    } catch (const json::parse_error& e) {
        // Gives the byte position only, since the parser's own message can quote the text it
        // stopped at, and that may be part of the key.
        throw engine::AssetError(file + ": not valid JSON (at byte " + std::to_string(e.byte) + ")");
    } catch (const json::exception&) {
        // Such as a number too large for a double.
        throw engine::AssetError(file + ": not valid JSON (a number out of range)");
    }
    if (!j.is_object()) throw engine::AssetError(file + ": expected a JSON object of settings");
    // Filled separately and applied after the loop, so a bad field that throws halfway leaves the
    // caller's layer untouched.
    SettingsLayer layer;
    for (const auto& [key, v] : j.items()) {
        if (key == "sdkKey") {
            layer.sdkKey = text(v, file, key);
        } else if (key == "remoteConfigUrl") {
            std::string url = text(v, file, key);
            // An empty address is let through, which allows a later file to switch off the one set
            // before it.
            if (!url.empty() && !ParseHttpAddress(url))
                fieldError(file, key, "expected an address http://host[:port]/path (or https), or \"\"");
            layer.remoteConfigUrl = std::move(url);
        } else if (key == "analyticsStatus") {
            std::string s = text(v, file, key);
            if (std::find(std::begin(kAnalyticsStatuses), std::end(kAnalyticsStatuses), s) ==
                std::end(kAnalyticsStatuses))
                fieldError(file, key,
                           "expected Available, UnavailableMissing, UnavailableDisabled or UnavailableOther");
            layer.analyticsStatus = std::move(s);
        } else if (key == "adSim") {
            readAdSim(v, file, layer.adSim);
        } else {
            fieldError(file, key, "unknown setting (sdkKey, remoteConfigUrl, analyticsStatus or adSim)");
        }
    }
    applyLayer(layer, into);
}

Settings LoadSettings(const SettingsSources& src, engine::Log& log) {
    SettingsLayer merged;
    std::string keySource;
    if (!src.shipped.empty()) readFile(src.shipped, false, merged, keySource);
    if (!src.inDataFolder.empty()) readFile(src.inDataFolder, false, merged, keySource);
    if (src.explicitFile) readFile(*src.explicitFile, true, merged, keySource);
    // Unlike an empty key in a file, an empty variable does not replace the key found so far.
    if (src.envSdkKey && !src.envSdkKey->empty()) {
        merged.sdkKey = src.envSdkKey;
        keySource = "QUORL_SDK_KEY";
    }
    // Checked here because the option does not pass through ReadSettingsText. An empty option is
    // valid and clears the address the files gave.
    if (src.remoteConfigUrl) {
        if (!src.remoteConfigUrl->empty() && !ParseHttpAddress(*src.remoteConfigUrl))
            throw engine::AssetError(
                "--remote-config: expected an address http://host[:port]/path (or https)");
        merged.remoteConfigUrl = src.remoteConfigUrl;
    }

    Settings s;
    // The form is tested once, on the key that won the merge, so a malformed key overridden by a
    // later source causes no warning. There is no falling back to an earlier key either.
    if (!merged.sdkKey || merged.sdkKey->empty())
        log.warning("settings: no SDK key is set; the game plays without ads");
    else if (!adsdk::ValidSdkKey(*merged.sdkKey))
        log.warning("settings: the SDK key from " + keySource +
                    " is malformed (expected 86 letters, digits, '_' or '-'); the game plays without ads");
    else
        s.setSdkKey(merged.sdkKey);
    if (merged.remoteConfigUrl) s.remoteConfigUrl = *merged.remoteConfigUrl;
    if (merged.analyticsStatus) s.analyticsStatus = *merged.analyticsStatus;
    s.adSim = merged.adSim;
    s.dataFolder = src.dataFolder;
    return s;
}

// Every name in kKnobSpecs needs a branch here, as applyLayer and applyTo dereference the result
// without a check.
std::optional<double>* AdSimSettings::knob(std::string_view name) {
    if (name == "fill") return &fill;
    if (name == "load-seconds") return &loadSeconds;
    if (name == "display-fail") return &displayFail;
    if (name == "init-seconds") return &initSeconds;
    if (name == "reward-seconds") return &rewardSeconds;
    return nullptr;
}

// Unset knobs are skipped, so the values already in the given Knobs remain.
void AdSimSettings::applyTo(adsdk::Knobs& knobs) const {
    for (const auto& k : adsdk::kKnobSpecs)
        if (const auto& v = *knob(k.name)) adsdk::setKnob(knobs, k.name, *v);
}

const Settings& GameSettings() { return gSettings; }

// Assigns into the same object, so references obtained earlier from GameSettings see the new
// values.
void BindGameSettings(Settings settings) { gSettings = std::move(settings); }

}  // namespace quorl
