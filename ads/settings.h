#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace adsdk {
struct Knobs;
}
namespace engine {
class Log;
}

namespace quorl {

/// The simulated ad SDK's knobs as the settings give them (adsdk::kKnobSpecs names them); unset
/// ones keep the SDK's defaults.
struct AdSimSettings {
    std::optional<double> fill;           // "fill": fill probability of the live network, 0 to 1
    std::optional<double> loadSeconds;    // "load-seconds"
    std::optional<double> displayFail;    // "display-fail": display-failure probability, 0 to 1
    std::optional<double> initSeconds;    // "init-seconds"
    std::optional<double> rewardSeconds;  // "reward-seconds": the rewarded countdown

    /// The setting of the knob called `name`, or nullptr for a name that is no knob.
    std::optional<double>* knob(std::string_view name);
    const std::optional<double>* knob(std::string_view name) const {
        return const_cast<AdSimSettings*>(this)->knob(name);
    }
    /// Sets the SDK's knobs that these settings give.
    void applyTo(adsdk::Knobs& knobs) const;
};

/// Analytics dependency statuses a setting may force.
inline constexpr std::string_view kAnalyticsStatuses[] = {"Available", "UnavailableMissing",
                                                          "UnavailableDisabled", "UnavailableOther"};

/// The game's settings, merged from their sources (see LoadSettings).
class Settings {
public:
    /// The ad-mediation SDK key, when one of the right form was given: 86 letters, digits, '_' or
    /// '-'. It is a secret: never log it, show it or write it anywhere.
    const std::optional<std::string>& sdkKey() const { return sdkKey_; }
    void setSdkKey(std::optional<std::string> key) { sdkKey_ = std::move(key); }

    /// Where the remote configuration is fetched from; empty when none is set.
    std::string remoteConfigUrl;
    /// The analytics dependency status to report: "Available" unless a test forces another.
    std::string analyticsStatus = "Available";
    AdSimSettings adSim;
    /// The data folder the game keeps its remote values and analytics in; empty keeps them in
    /// memory (--memory-store). Not a settings key: the host sets it.
    std::filesystem::path dataFolder;

private:
    std::optional<std::string> sdkKey_;
};

/// Where the settings come from, in the order they are applied.
struct SettingsSources {
    std::filesystem::path shipped;                      // assets/settings.json; absent is fine
    std::filesystem::path inDataFolder;                 // settings.json in the data folder; absent is fine
    std::optional<std::filesystem::path> explicitFile;  // --settings FILE; must exist
    std::optional<std::string> envSdkKey;               // QUORL_SDK_KEY (empty counts as unset)
    std::optional<std::string> remoteConfigUrl;         // --remote-config URL
    std::filesystem::path dataFolder;                   // empty: keep things in memory
};

/// Reads and merges the settings: each file's keys replace those of the files before it, then the
/// environment's key and the option's address replace theirs. A file that cannot be read or is
/// malformed throws engine::AssetError naming the file and the field. A missing or malformed SDK
/// key is one line in `log` (never the key itself) and leaves sdkKey() empty.
Settings LoadSettings(const SettingsSources& sources, engine::Log& log);

/// One file's keys, read onto `into` (the file's name is for messages). Throws engine::AssetError
/// naming `file` and the field. The key is taken as given; LoadSettings checks its form.
struct SettingsLayer {
    std::optional<std::string> sdkKey;
    std::optional<std::string> remoteConfigUrl;
    std::optional<std::string> analyticsStatus;
    AdSimSettings adSim;
};
void ReadSettingsText(std::string_view text, const std::string& file, SettingsLayer& into);

/// The game's settings in force (bound by the host before the game starts; defaults until then).
const Settings& GameSettings();
void BindGameSettings(Settings settings);

}  // namespace quorl
