#pragma once
#include <memory>

#include "ads/sdk/mediation_sdk.h"

namespace quorl {

/// The ad-mediation SDK of the engine the game runs on: made on first use (seeded from the
/// engine's seed), forgotten with the game's singletons.
adsdk::MediationSdk& MaxSdk();
/// The same, for holders that must not outlive it (they keep a weak reference).
std::shared_ptr<adsdk::MediationSdk> MaxSdkShared();
bool MaxSdkExists();

}  // namespace quorl
