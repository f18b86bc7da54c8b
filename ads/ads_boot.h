#pragma once
#include <string>
#include <vector>

#include "ads/sdk/mediation_sdk.h"

namespace quorl {

/// The boot screen's SDK-ready handler: the mediation debugger in a development build, then the
/// banner and the interstitial and rewarded loads.
void OnAdsSdkReady();

/// The waterfalls as the mediation debugger lists them.
std::vector<adsdk::DebugTable> AdsDebugTables();

}  // namespace quorl
