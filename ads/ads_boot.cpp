/*
 * Starts the ads once the SDK is ready and describes the controller's waterfalls as tables for the
 * mediation debugger. Both parts go through AdsController; the tables only read its state.
 */
#include "ads/ads_boot.h"

#include "ads/ads_controller.h"
#include "ads/max_sdk.h"
#include "engine/engine.h"
#include "shell/game_context.h"

namespace quorl {

void OnAdsSdkReady() {
    if (eng().platform().developmentBuild()) MaxSdk().ShowMediationDebugger();
    auto& ads = AdsController::Instance();
    // The banner goes through Play and so through its show probability, which can stop the
    // request. The two loads below are not subject to it.
    ads.Play("banner");
    ads.LoadAds("interstitial");
    ads.LoadAds("reward");
}

namespace {
// One template serves the three kinds, whose member names differ; the callers pass the adapters
// and the two state pointers. An adapter's state is found by comparing addresses, and "loaded"
// wins over "loading".
template <class W, class A>
adsdk::DebugTable table(const W& w, const char* kind, const std::vector<std::unique_ptr<A>>& adapters,
                        const A* loading, const A* loaded) {
    adsdk::DebugTable t;
    const char* state = loaded ? "loaded" : loading ? "loading" : "idle";
    t.title = "\"" + w.Name + "\" · " + kind + " · " + state;
    t.header = {"#", "Network", "Unit id", "State"};
    for (size_t i = 0; i < adapters.size(); ++i) {
        const A* a = adapters[i].get();
        const char* s = a == loaded ? "loaded" : a == loading ? "loading" : "-";
        t.rows.push_back({std::to_string(i), a->NetworkKey(), a->ID, s});
    }
    // An empty waterfall still gets one row, so the table shows why nothing can load.
    if (adapters.empty()) t.rows.push_back({"", "(no adapters)", "", ""});
    return t;
}
}  // namespace

std::vector<adsdk::DebugTable> AdsDebugTables() {
    std::vector<adsdk::DebugTable> out;
    if (!AdsController::Exists()) return out;
    auto& c = AdsController::Instance();
    for (auto& w : c.BannerAdsCenter_Ins)
        out.push_back(
            table(*w, "banner", w->AllBannerAds, w->CurrendLoadBannerObjcte, w->LoadCompleteBannerObjcte));
    for (auto& w : c.interstitialAdsCenter_Ins)
        out.push_back(table(*w, "interstitial", w->AllInterstitialAds, w->CurrendLoadInterstitialdObjcte,
                            w->LoadCompleteInterstitialObjcte));
    for (auto& w : c.RewardAdsCenter_Ins)
        out.push_back(
            table(*w, "rewarded", w->AllRewardAds, w->CurrendLoadRewardObjcte, w->LoadCompleteRewardObjcte));
    return out;
}

}  // namespace quorl
