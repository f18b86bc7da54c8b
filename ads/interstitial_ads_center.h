/*
 * Declares the adapter interface for interstitial ads and the centre that owns the adapters and
 * picks among them. An adapter is given its unit and the centre's events by Init, is asked for an
 * ad, and answers later or at once through IsFill.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_event.h"
#include "ads/ads_data.h"

namespace quorl {

/// Base of the interstitial adapters.
class InterstitialAdsObjcte {
public:
    virtual ~InterstitialAdsObjcte() = default;
    std::string ID;
    int Order = 0;
    AdEvent<bool> FillEvent;
    AdEvent<> RestartRequestEvent;

    virtual void Init(const std::string& id, int order, const AdEvent<bool>& fillEvent,
                      const AdEvent<>& restartRequesEvent);
    virtual void RequestInterstitial() {}
    virtual void Play() {}
    virtual void IsFill(bool isFill);
    virtual const char* NetworkKey() const = 0;
};

/// The waterfall of one interstitial placement; its play request logs whether an ad was there.
class InterstitialAdsCenter {
public:
    std::string Name;
    std::vector<std::unique_ptr<InterstitialAdsObjcte>> AllInterstitialAds;
    // The adapter whose answer is awaited, or null; points into AllInterstitialAds and owns
    // nothing.
    InterstitialAdsObjcte* CurrendLoadInterstitialdObjcte = nullptr;
    // The adapter holding a loaded ad, or null; also non-owning.
    InterstitialAdsObjcte* LoadCompleteInterstitialObjcte = nullptr;
    AdEvent<bool> FillEvent;
    AdEvent<> RestartRequestEvent;
    int FindIndex = 0;

    InterstitialAdsCenter() = default;
    // Not copyable, since the event handlers capture this and would keep reporting to the
    // original.
    InterstitialAdsCenter(const InterstitialAdsCenter&) = delete;
    InterstitialAdsCenter& operator=(const InterstitialAdsCenter&) = delete;

    void Init(const AdsInfo& adsInfo);
    void InitEvent();
    void InitAdsInfoData(const AdsInfo& adsInfo);
    void RequestFunc();
    void Play();
    void FindCanAds();
    void FillFunc(bool IsFill);
    void RestartRequestFunc();
    void FindOver();
};

}  // namespace quorl
