#pragma once
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

namespace engine {
class Engine;
}

namespace app {

class Host;

/// The ads as one JSON object: the SDK, what is showing, the banner and every waterfall.
void printAds(Host& host, std::ostream& out);
/// The same object, or null when the game's ads are not running.
nlohmann::json adsState(engine::Engine& engine);
/// AdsController.Instance.Play(name) / LoadAds(name).
void adPlay(Host& host, const std::string& name);
void adLoad(Host& host, const std::string& name);
/// Sets one of the simulated SDK's knobs; a bad knob or value is a script error.
void adSim(Host& host, const std::string& knob, double value);

}  // namespace app
