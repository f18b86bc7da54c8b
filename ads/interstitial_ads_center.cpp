/*
 * Walks a list of interstitial adapters until one reports a fill, then keeps that one for the next
 * play. Requests go down from the centre to one adapter at a time, and answers come back through
 * the two events, which lead to FillFunc and RestartRequestFunc. FindIndex and the two adapter
 * pointers hold the whole state: loading, loaded, or idle when both pointers are null.
 */
#include "ads/interstitial_ads_center.h"

#include "ads/max_adapters.h"
#include "ads/network_adapter_factory.h"
#include "ads/placeholder_adapters.h"
#include "engine/engine.h"
#include "shell/game_context.h"

namespace quorl {

void InterstitialAdsObjcte::Init(const std::string& id, int order, const AdEvent<bool>& fillEvent,
                                 const AdEvent<>& restartRequesEvent) {
    ID = id;
    Order = order;
    FillEvent += fillEvent;
    RestartRequestEvent += restartRequesEvent;
}

void InterstitialAdsObjcte::IsFill(bool isFill) {
    if (!FillEvent.empty()) FillEvent(isFill);
}

namespace {
std::unique_ptr<InterstitialAdsObjcte> makeInterstitialAdapter(const std::string& key) {
    return makeNetworkAdapter<InterstitialAdsObjcte, AdmobInterstitialObjcte, CSJFullScreenVideoObject,
                              FacebookInterstitialObject, AppLovinMaxInterstitialObject>(key);
}
}  // namespace

void InterstitialAdsCenter::Init(const AdsInfo& adsInfo) {
    // Must come first: the adapters are handed these events in InitAdsInfoData, and by then the
    // events have to hold the centre's handlers.
    InitEvent();
    InitAdsInfoData(adsInfo);
}

void InterstitialAdsCenter::InitEvent() {
    FillEvent += [this](bool fill) { FillFunc(fill); };
    RestartRequestEvent += [this] { RestartRequestFunc(); };
}

void InterstitialAdsCenter::InitAdsInfoData(const AdsInfo& adsInfo) {
    Name = adsInfo.Name;
    // The order of this list is the order of asking. A unit with an unknown source is logged and
    // left out, so positions in AllInterstitialAds can differ from those in the config.
    for (const auto& unit : adsInfo.AdsIDJsons) {
        auto adapter = makeInterstitialAdapter(unit.ad_source);
        if (!adapter) {
            eng().log().info("未知插屏广告平台：" + unit.ad_source);
            continue;
        }
        adapter->Init(unit.ad_id, unit.ad_order, FillEvent, RestartRequestEvent);
        AllInterstitialAds.push_back(std::move(adapter));
    }
}

void InterstitialAdsCenter::FindCanAds() {
    // Also covers an empty list: 0 >= 0 leaves nothing loading and sends no request.
    if (FindIndex < 0 || size_t(FindIndex) >= AllInterstitialAds.size()) {
        FindIndex = 0;
        CurrendLoadInterstitialdObjcte = nullptr;
        return;
    }
    CurrendLoadInterstitialdObjcte = AllInterstitialAds[size_t(FindIndex)].get();
    // Stays the last step, because an adapter may answer inside this call. With "admob" then
    // "max", the first reports no fill at once, FillFunc raises FindIndex to 1 and a nested
    // FindCanAds makes "max" the current adapter; code after this line would run with that newer
    // state.
    CurrendLoadInterstitialdObjcte->RequestInterstitial();
}

void InterstitialAdsCenter::RequestFunc() {
    if (LoadCompleteInterstitialObjcte) return;
    if (CurrendLoadInterstitialdObjcte) {
        eng().log().info("正在加载插屏广告");
        return;
    }
    FindCanAds();
}

void InterstitialAdsCenter::Play() {
    if (LoadCompleteInterstitialObjcte) {
        eng().log().info("广告有");
        LoadCompleteInterstitialObjcte->Play();
        return;
    }
    if (CurrendLoadInterstitialdObjcte) {
        eng().log().info("正在加载插屏广告");
        return;
    }
    eng().log().info("广告没有");
    // Only starts a load. A fill that follows is stored by FillFunc and waits for the next Play.
    FindCanAds();
}

void InterstitialAdsCenter::FillFunc(bool IsFill) {
    if (IsFill) {
        FindIndex = 0;
        LoadCompleteInterstitialObjcte = CurrendLoadInterstitialdObjcte;
        CurrendLoadInterstitialdObjcte = nullptr;
        return;
    }
    ++FindIndex;
    // With two adapters, a failure at index 0 gives 1 and asks the second; a failure there gives
    // 2, which ends the round and resets to idle, so that a later request starts again from the
    // first.
    if (size_t(FindIndex) < AllInterstitialAds.size()) {
        FindCanAds();
        return;
    }
    FindIndex = 0;
    CurrendLoadInterstitialdObjcte = nullptr;
    LoadCompleteInterstitialObjcte = nullptr;
    eng().log().info("当前全部广告均无填充");
}

// Runs when a shown ad has closed or failed to display. It forgets the used ad and asks from the
// first adapter again, without the checks RequestFunc makes.
void InterstitialAdsCenter::RestartRequestFunc() {
    FindIndex = 0;
    CurrendLoadInterstitialdObjcte = nullptr;
    LoadCompleteInterstitialObjcte = nullptr;
    FindCanAds();
}

void InterstitialAdsCenter::FindOver() { FillFunc(true); }

}  // namespace quorl
