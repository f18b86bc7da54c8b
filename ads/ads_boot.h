#pragma once
#include <string>
#include <vector>

#include "ads/sdk/mediation_sdk.h"

namespace quorl {

/// Starts the ad-mediation SDK as the boot screen does: registers the ready handler, hands over the
/// settings' SDK key and initialises (without a key, nothing: the settings said so once). When the SDK is
/// ready: the debugger in a development build, then the banner and the interstitial and rewarded loads.
void StartAdsSdk();
/// What the ready handler does.
void OnAdsSdkReady();

/// The waterfalls as the mediation debugger lists them.
std::vector<adsdk::DebugTable> AdsDebugTables();

}  // namespace quorl
