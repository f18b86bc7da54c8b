/*
 * Asks a banner placement's ad units for an ad one after another until one fills. RequestFunc or
 * Play starts the search at FindIndex, and the adapter answers through its fill event, which leads
 * back to FillFunc. That either keeps the adapter as the loaded one or moves on to the next. The
 * current and loaded pointers are borrowed from AllBannerAds.
 */
#include "ads/banner_ads_center.h"

#include "ads/max_adapters.h"
#include "ads/network_adapter_factory.h"
#include "ads/placeholder_adapters.h"
#include "engine/engine.h"
#include "shell/game_context.h"

namespace quorl {

// Copies the receivers the events hold at this moment; a receiver added to the waterfall's events
// later does not reach this adapter.
void BannerAdsObjcte::Init(const std::string& name, const std::string& id, int order,
                           const AdEvent<bool>& fillEvent, const AdEvent<>& restartRequesEvent) {
    Name = name;
    ID = id;
    Order = order;
    FillEvent += fillEvent;
    RestartRequestEvent += restartRequesEvent;
}

void BannerAdsObjcte::IsFill(bool isFill) {
    if (!FillEvent.empty()) FillEvent(isFill);
}

namespace {
std::unique_ptr<BannerAdsObjcte> makeBannerAdapter(const std::string& key) {
    return makeNetworkAdapter<BannerAdsObjcte, AdmobBannerObjcte, CSJBannerObject, FacebookBannerObjcte,
                              AppLovinMaxBannerObjcte>(key);
}
}  // namespace

void BannerAdsCenter::Init(const AdsInfo& adsInfo) {
    InitEvent();
    InitAdsInfoData(adsInfo);
}

// The receivers capture `this`, so the waterfall must stay at its address while its adapters can
// raise events.
void BannerAdsCenter::InitEvent() {
    FillEvent += [this](bool fill) { FillFunc(fill); };
    RestartRequestEvent += [this] { RestartRequestFunc(); };
}

void BannerAdsCenter::InitAdsInfoData(const AdsInfo& adsInfo) {
    Name = adsInfo.Name;
    for (const auto& unit : adsInfo.AdsIDJsons) {
        auto adapter = makeBannerAdapter(unit.ad_source);
        if (!adapter) continue;  // unknown networks are skipped silently for banners
        adapter->Init(adsInfo.Name, unit.ad_id, unit.ad_order, FillEvent, RestartRequestEvent);
        AllBannerAds.push_back(std::move(adapter));
    }
}

// An index outside the list, including index 0 of an empty list, resets the search and leaves
// nothing loading.
void BannerAdsCenter::FindCanAds() {
    if (FindIndex < 0 || size_t(FindIndex) >= AllBannerAds.size()) {
        FindIndex = 0;
        CurrendLoadBannerObjcte = nullptr;
        return;
    }
    // Set before the request, so an answer that arrives during the call finds the right adapter in
    // FillFunc.
    CurrendLoadBannerObjcte = AllBannerAds[size_t(FindIndex)].get();
    CurrendLoadBannerObjcte->RequestBanner();
}

// Does nothing while a banner is loaded or loading. Play differs only in showing the loaded one.
void BannerAdsCenter::RequestFunc() {
    if (LoadCompleteBannerObjcte) return;
    if (CurrendLoadBannerObjcte) {
        eng().log().info("正在加载Banner广告");
        return;
    }
    FindCanAds();
}

void BannerAdsCenter::Play() {
    if (LoadCompleteBannerObjcte) {
        LoadCompleteBannerObjcte->Play();
        return;
    }
    if (CurrendLoadBannerObjcte) {
        eng().log().info("正在加载Banner广告");
        return;
    }
    FindCanAds();
}

void BannerAdsCenter::FillFunc(bool IsFill) {
    eng().log().info(std::string("是否找到Banner") + (IsFill ? "True" : "False"));
    if (IsLoaded) return;
    if (IsFill) {
        IsLoaded = true;
        FindIndex = 0;
        LoadCompleteBannerObjcte = CurrendLoadBannerObjcte;
        CurrendLoadBannerObjcte = nullptr;
        return;
    }
    // With three units, a miss from the first makes the index 1 and asks the second. After the
    // third miss it is 3, the end of the list, so it returns to 0 and the next request starts at
    // the top.
    ++FindIndex;
    if (size_t(FindIndex) < AllBannerAds.size()) {
        FindCanAds();
        return;
    }
    FindIndex = 0;
    CurrendLoadBannerObjcte = nullptr;
    LoadCompleteBannerObjcte = nullptr;
    eng().log().info("当前全部广告均无填充");
}

// The index and both pointers are cleared first, so the request goes to the first unit again.
void BannerAdsCenter::RestartRequestFunc() {
    FindIndex = 0;
    CurrendLoadBannerObjcte = nullptr;
    LoadCompleteBannerObjcte = nullptr;
    FindCanAds();
}

void BannerAdsCenter::FindOver() {
    FindIndex = 0;
    LoadCompleteBannerObjcte = CurrendLoadBannerObjcte;
    CurrendLoadBannerObjcte = nullptr;
}

}  // namespace quorl
