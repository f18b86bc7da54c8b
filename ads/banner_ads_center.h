#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_event.h"
#include "ads/ads_data.h"

namespace quorl {

/// Base of the banner adapters.
class BannerAdsObjcte {
public:
    virtual ~BannerAdsObjcte() = default;
    std::string Name;
    std::string ID;
    int Order = 0;
    AdEvent<bool> FillEvent;
    AdEvent<> RestartRequestEvent;

    virtual void Init(const std::string& name, const std::string& id, int order,
                      const AdEvent<bool>& fillEvent, const AdEvent<>& restartRequesEvent);
    /// Requests (and, on the live network, shows) a banner.
    virtual void RequestBanner() {}
    virtual void Play() {}
    virtual void CloseBanner() {}
    virtual void IsFill(bool isFill);
    virtual const char* NetworkKey() const = 0;
};

/// The waterfall of one banner placement: a play request is a load request, and the first fill
/// marks it loaded for good.
class BannerAdsCenter {
public:
    std::string Name;
    std::vector<std::unique_ptr<BannerAdsObjcte>> AllBannerAds;
    BannerAdsObjcte* CurrendLoadBannerObjcte = nullptr;
    BannerAdsObjcte* LoadCompleteBannerObjcte = nullptr;
    AdEvent<bool> FillEvent;
    AdEvent<> RestartRequestEvent;
    bool IsLoaded = false;
    int FindIndex = 0;

    BannerAdsCenter() = default;
    BannerAdsCenter(const BannerAdsCenter&) = delete;
    BannerAdsCenter& operator=(const BannerAdsCenter&) = delete;

    void Init(const AdsInfo& adsInfo);
    void InitEvent();
    void InitAdsInfoData(const AdsInfo& adsInfo);
    void RequestFunc();
    void Play();
    void FindCanAds();
    void FillFunc(bool IsFill);
    void RestartRequestFunc();
    /// Settles on the adapter being asked, without setting IsLoaded.
    void FindOver();
};

}  // namespace quorl
