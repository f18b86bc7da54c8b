/*
 * Reports the game's ads as JSON and passes script commands on to them. The commands first check
 * that the game's ads run on the host's own engine and throw a ScriptError if not. adsState makes
 * the same test but answers null, so the autoplay bot can poll it without catching anything.
 * Nothing is kept here between calls: each reads the SDK and the AdsController singleton afresh.
 */
#include "app/ads_commands.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "ads/ads_controller.h"
#include "ads/max_sdk.h"
#include "app/host.h"
#include "app/script.h"
#include "shell/game_context.h"

namespace app {

using nlohmann::json;
using namespace quorl;

namespace {
void requireGame(Host& host) {
    // The order matters: eng() is reached only once hasEngine() holds.
    if (!hasEngine() || &eng() != &host.engine() || !AdsController::Exists())
        throw ScriptError("the game's ads are not running (is this a --template run?)");
}

// The three ad kinds name their fields differently, so the caller picks them out. Loaded wins over
// loading: with both pointers set the state is "loaded".
template <class W, class A>
json waterfall(const W& w, const char* kind, const std::vector<std::unique_ptr<A>>& adapters,
               const A* loading, const A* loaded, int index) {
    json keys = json::array();
    for (const auto& a : adapters) keys.push_back(a->NetworkKey());
    return json{{"name", w.Name},
                {"kind", kind},
                {"state", loaded    ? "loaded"
                          : loading ? "loading"
                                    : "idle"},
                {"index", index},
                {"adapters", keys}};
}
}  // namespace

void printAds(Host& host, std::ostream& out) {
    // Throws first, so a null from adsState is not printed.
    requireGame(host);
    out << adsState(host.engine()).dump() << '\n';
}

json adsState(engine::Engine& e) {
    if (!hasEngine() || &eng() != &e || !AdsController::Exists()) return nullptr;
    auto& sdk = MaxSdk();
    json j;
    j["sdk"] = {{"initialized", sdk.IsInitialized()}, {"debugger", sdk.DebuggerShowing()}};
    if (auto s = sdk.showing())
        j["showing"] = {{"kind", adsdk::kindName(s->kind)}, {"unit", s->unit}};
    else
        j["showing"] = nullptr;
    // May be null, which reads as placeholderActive false.
    auto* placeholder = AdsController::Instance().BannerImage.get();
    j["banner"] = {{"shown", sdk.anyBannerShown()},
                   {"placeholderActive", placeholder && placeholder->activeInHierarchy()}};
    json list = json::array();
    auto& c = AdsController::Instance();
    for (auto& w : c.BannerAdsCenter_Ins)
        list.push_back(waterfall(*w, "banner", w->AllBannerAds, w->CurrendLoadBannerObjcte,
                                 w->LoadCompleteBannerObjcte, w->FindIndex));
    for (auto& w : c.interstitialAdsCenter_Ins)
        list.push_back(waterfall(*w, "interstitial", w->AllInterstitialAds, w->CurrendLoadInterstitialdObjcte,
                                 w->LoadCompleteInterstitialObjcte, w->FindIndex));
    // Autoplay's rewardLoaded() matches the words "rewarded" and "loaded", so a change to either
    // must be made there too.
    for (auto& w : c.RewardAdsCenter_Ins)
        list.push_back(waterfall(*w, "rewarded", w->AllRewardAds, w->CurrendLoadRewardObjcte,
                                 w->LoadCompleteRewardObjcte, w->FindIndex));
    j["waterfalls"] = list;
    return j;
}

void adPlay(Host& host, const std::string& name) {
    requireGame(host);
    AdsController::Instance().Play(name);
}

void adLoad(Host& host, const std::string& name) {
    requireGame(host);
    AdsController::Instance().LoadAds(name);
}

void adSim(Host& host, const std::string& knob, double value) {
    requireGame(host);
    // The script line's checks have held the knob's name and range.
    adsdk::setKnob(MaxSdk().knobs(), knob, value);
}

}  // namespace app
