#pragma once
#include <ostream>
#include <string>

namespace app {

class Host;

/// The ads as one JSON object: the SDK, what is showing, the banner and every waterfall.
void printAds(Host& host, std::ostream& out);
/// AdsController.Instance.Play(name) / LoadAds(name).
void adPlay(Host& host, const std::string& name);
void adLoad(Host& host, const std::string& name);
/// Sets one of the simulated SDK's knobs; a bad knob or value is a script error.
void adSim(Host& host, const std::string& knob, double value);

}  // namespace app
