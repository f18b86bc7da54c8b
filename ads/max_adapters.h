#pragma once
// The adapters of the one live network, reached through the ad-mediation SDK by unit id. The
// rewarded and interstitial adapters subscribe to the SDK's global events while they load and show;
// every subscribed adapter of a kind reacts to every event of that kind, whatever its unit id.

#include <memory>

#include "ads/banner_ads_center.h"
#include "ads/interstitial_ads_center.h"
#include "ads/reward_ads_center.h"
#include "ads/sdk/mediation_sdk.h"
#include "ads/sdk_subscriptions.h"

namespace quorl {

class AppLovinMaxRewardObjcte : public RewardAdsObjcte {
public:
    ~AppLovinMaxRewardObjcte() override;
    void RequestReward() override;
    void Play() override;
    const char* NetworkKey() const override { return "max"; }

    void AddListener();
    void RemoveListener();
    void OnRewardedAdLoadedEvent(const std::string& adUnitId);
    void OnRewardedAdFailedEvent(const std::string& adUnitId, int errorCode);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, int errorCode);
    void OnRewardedAdDismissedEvent(const std::string& adUnitId);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const adsdk::Reward& reward);
    bool Subscribed() const { return subscriptions_.active(); }

private:
    SdkSubscriptions subscriptions_;
};

class AppLovinMaxInterstitialObject : public InterstitialAdsObjcte {
public:
    ~AppLovinMaxInterstitialObject() override;
    void RequestInterstitial() override;
    void Play() override;
    const char* NetworkKey() const override { return "max"; }

    void AddListener();
    void RemoveListener();
    void OnInterstitialLoadedEvent(const std::string& adUnitId);
    void OnInterstitialFailedEvent(const std::string& adUnitId, int errorCode);
    void InterstitialFailedToDisplayEvent(const std::string& adUnitId, int errorCode);
    void OnInterstitialDismissedEvent(const std::string& adUnitId);
    bool Subscribed() const { return subscriptions_.active(); }

private:
    SdkSubscriptions subscriptions_;
};

class AppLovinMaxBannerObjcte : public BannerAdsObjcte {
public:
    /// Creates the bottom-centre banner, adaptive on black, shows it and hides the placeholder.
    void RequestBanner() override;
    const char* NetworkKey() const override { return "max"; }
};

}  // namespace quorl
