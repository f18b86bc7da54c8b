/*
 * Runs one rewarded placement as a waterfall: adapters are built from the placement's ad units,
 * asked for an ad one after another, and the first that fills is held for playing.
 * CurrendLoadRewardObjcte and LoadCompleteRewardObjcte point into AllRewardAds, which owns the
 * adapters, and FindIndex is the position being asked. Adapters answer through the events given to
 * them at Init, which lead back to FillFunc, PlayOverFunc and RestartRequestFunc.
 */
#include "ads/reward_ads_center.h"

#include "ads/ads_center.h"
#include "ads/max_adapters.h"
#include "ads/network_adapter_factory.h"
#include "ads/placeholder_adapters.h"
#include "engine/engine.h"
#include "shell/game_context.h"

namespace quorl {

void RewardAdsObjcte::Init(const std::string& id, int order, const AdEvent<>& playOverEvent,
                           const AdEvent<bool>& fillEvent, const AdEvent<>& restartRequesEvent) {
    ID = id;
    Order = order;
    PlayOverEvent += playOverEvent;
    FillEvent += fillEvent;
    RestartRequestEvent += restartRequesEvent;
}

void RewardAdsObjcte::IsFill(bool isFill) {
    if (!FillEvent.empty()) FillEvent(isFill);
}

namespace {
std::unique_ptr<RewardAdsObjcte> makeRewardAdapter(const std::string& key) {
    return makeNetworkAdapter<RewardAdsObjcte, AdmobRewardObjcte, CSJRewardObjcte, FacebookRewardObjcte,
                              AppLovinMaxRewardObjcte>(key);
}
}  // namespace

void RewardAdsCenter::Init(const AdsInfo& adsInfo) {
    // The handlers must be in the events before InitAdsInfoData passes those events to the
    // adapters.
    InitEvent();
    InitAdsInfoData(adsInfo);
}

void RewardAdsCenter::InitEvent() {
    PlayOverEvent += [this] { PlayOverFunc(); };
    FillEvent += [this](bool fill) { FillFunc(fill); };
    RestartRequestEvent += [this] { RestartRequestFunc(); };
}

void RewardAdsCenter::InitAdsInfoData(const AdsInfo& adsInfo) {
    Name = adsInfo.Name;
    for (const auto& unit : adsInfo.AdsIDJsons) {
        // Units are asked in the order of AdsIDJsons; ad_order is only passed on, and a unit of an
        // unknown network is left out.
        auto adapter = makeRewardAdapter(unit.ad_source);
        if (!adapter) {
            eng().log().info("未知激励广告平台：" + unit.ad_source);
            continue;
        }
        adapter->Init(unit.ad_id, unit.ad_order, PlayOverEvent, FillEvent, RestartRequestEvent);
        AllRewardAds.push_back(std::move(adapter));
    }
}

void RewardAdsCenter::FindCanAds() {
    // A waterfall without adapters stays idle.
    if (FindIndex < 0 || size_t(FindIndex) >= AllRewardAds.size()) {
        FindIndex = 0;
        CurrendLoadRewardObjcte = nullptr;
        return;
    }
    // Set before the request, so a report that arrives inside RequestReward already finds the
    // adapter FillFunc has to promote.
    CurrendLoadRewardObjcte = AllRewardAds[size_t(FindIndex)].get();
    CurrendLoadRewardObjcte->RequestReward();
}

void RewardAdsCenter::RequestFunc() {
    if (LoadCompleteRewardObjcte) {
        eng().log().info("有加载好的激励广告");
        return;
    }
    if (CurrendLoadRewardObjcte) {
        eng().log().info("正在加载激励广告");
        return;
    }
    eng().log().info("加载激励" + Name);
    FindCanAds();
}

void RewardAdsCenter::Play() {
    // The pointer stays set after Play, so IsLoaded holds until a restart or a failed round clears
    // it.
    if (LoadCompleteRewardObjcte) {
        LoadCompleteRewardObjcte->Play();
        return;
    }
    if (CurrendLoadRewardObjcte) {
        eng().log().info("正在加载激励广告");
        return;
    }
    FindCanAds();
}

void RewardAdsCenter::FillFunc(bool IsFill) {
    if (IsFill) {
        FindIndex = 0;
        LoadCompleteRewardObjcte = CurrendLoadRewardObjcte;
        CurrendLoadRewardObjcte = nullptr;
        return;
    }
    // With three adapters, a failure at index 0 asks index 1, then 2; a third failure makes it 3,
    // and the round ends with the index back at 0 until the next request.
    ++FindIndex;
    if (size_t(FindIndex) < AllRewardAds.size()) {
        FindCanAds();
        return;
    }
    FindIndex = 0;
    CurrendLoadRewardObjcte = nullptr;
    LoadCompleteRewardObjcte = nullptr;
    eng().log().info("当前激励全部广告均无填充");
}

void RewardAdsCenter::RestartRequestFunc() {
    FindIndex = 0;
    CurrendLoadRewardObjcte = nullptr;
    LoadCompleteRewardObjcte = nullptr;
    FindCanAds();
}

void RewardAdsCenter::PlayOverFunc() {
    eng().log().info("领取广告奖励：" + Name);
    AdsCenter::Instance().RewardCallBack();
}

void RewardAdsCenter::FindOver() { FillFunc(true); }

}  // namespace quorl
