#pragma once
#include <string>
#include <vector>

#include "ads/sdk/mediation_sdk.h"

namespace quorl {

/// The SDK key handed to the ad-mediation SDK: "sdkKey" of the shipped settings file when there is
/// one, else the build's placeholder (86 characters the simulated SDK accepts).
std::string sdkKey();
/// The placeholder key of the build.
extern const char* const kPlaceholderSdkKey;

/// Starts the ad-mediation SDK as the boot screen does: registers the ready handler, hands over the
/// key, initialises. When the SDK is ready: the debugger in a development build, then the banner
/// and the interstitial and rewarded loads.
void StartAdsSdk();
/// What the ready handler does.
void OnAdsSdkReady();

/// The waterfalls as the mediation debugger lists them.
std::vector<adsdk::DebugTable> AdsDebugTables();

}  // namespace quorl
