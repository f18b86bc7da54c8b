#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_event.h"
#include "ads/ads_data.h"

namespace quorl {

/// Base of the rewarded adapters: one ad unit of one network. It reports to the waterfall that
/// built it through the waterfall's own events.
class RewardAdsObjcte {
public:
    virtual ~RewardAdsObjcte() = default;
    std::string ID;
    int Order = 0;
    AdEvent<> PlayOverEvent;
    AdEvent<bool> FillEvent;
    AdEvent<> RestartRequestEvent;

    virtual void Init(const std::string& id, int order, const AdEvent<>& playOverEvent,
                      const AdEvent<bool>& fillEvent, const AdEvent<>& restartRequesEvent);
    /// Asks the network for an ad (the base asks nothing).
    virtual void RequestReward() {}
    /// Shows the loaded ad (the base shows nothing).
    virtual void Play() {}
    /// Reports a load's outcome to the waterfall.
    virtual void IsFill(bool isFill);
    /// The network key it serves ("max", "admob", ...).
    virtual const char* NetworkKey() const = 0;
};

/// The waterfall of one rewarded placement: adapters asked one at a time from the top until one
/// fills; after its ad closes or fails to display, loading starts again from the top.
class RewardAdsCenter {
public:
    std::string Name;
    std::vector<std::unique_ptr<RewardAdsObjcte>> AllRewardAds;
    RewardAdsObjcte* CurrendLoadRewardObjcte = nullptr;
    RewardAdsObjcte* LoadCompleteRewardObjcte = nullptr;
    AdEvent<> PlayOverEvent;
    AdEvent<bool> FillEvent;
    AdEvent<> RestartRequestEvent;
    int FindIndex = 0;

    RewardAdsCenter() = default;
    RewardAdsCenter(const RewardAdsCenter&) = delete;
    RewardAdsCenter& operator=(const RewardAdsCenter&) = delete;

    void Init(const AdsInfo& adsInfo);
    void InitEvent();
    void InitAdsInfoData(const AdsInfo& adsInfo);
    /// Starts loading from the top unless an ad is loaded or loading.
    void RequestFunc();
    /// Shows the loaded ad, or starts loading (the ad that brings is not shown by this call).
    void Play();
    bool IsLoaded() const { return LoadCompleteRewardObjcte != nullptr; }
    void FindCanAds();
    void FillFunc(bool IsFill);
    void RestartRequestFunc();
    void PlayOverFunc();
    void FindOver();
};

}  // namespace quorl
