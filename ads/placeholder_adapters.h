#pragma once
// Adapters of the networks the game carries no SDK for: asked for an ad, each reports no fill at
// once, inside the request, so the waterfall passes over it.

#include "ads/banner_ads_center.h"
#include "ads/interstitial_ads_center.h"
#include "ads/reward_ads_center.h"

namespace quorl {

#define QUORL_NO_FILL_ADAPTER(Class, Base, Request, Key)        \
    class Class : public Base {                                 \
    public:                                                     \
        void Request() override { IsFill(false); }              \
        const char* NetworkKey() const override { return Key; } \
    };

QUORL_NO_FILL_ADAPTER(AdmobRewardObjcte, RewardAdsObjcte, RequestReward, "admob")
QUORL_NO_FILL_ADAPTER(CSJRewardObjcte, RewardAdsObjcte, RequestReward, "csj")
QUORL_NO_FILL_ADAPTER(FacebookRewardObjcte, RewardAdsObjcte, RequestReward, "audiencenetwork")
QUORL_NO_FILL_ADAPTER(AdmobInterstitialObjcte, InterstitialAdsObjcte, RequestInterstitial, "admob")
QUORL_NO_FILL_ADAPTER(CSJFullScreenVideoObject, InterstitialAdsObjcte, RequestInterstitial, "csj")
QUORL_NO_FILL_ADAPTER(FacebookInterstitialObject, InterstitialAdsObjcte, RequestInterstitial,
                      "audiencenetwork")
QUORL_NO_FILL_ADAPTER(AdmobBannerObjcte, BannerAdsObjcte, RequestBanner, "admob")
QUORL_NO_FILL_ADAPTER(CSJBannerObject, BannerAdsObjcte, RequestBanner, "csj")
QUORL_NO_FILL_ADAPTER(FacebookBannerObjcte, BannerAdsObjcte, RequestBanner, "audiencenetwork")

#undef QUORL_NO_FILL_ADAPTER

}  // namespace quorl
