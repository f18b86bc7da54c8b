#include "ads/max_adapters.h"

#include "ads/ads_controller.h"
#include "ads/max_sdk.h"
#include "engine/engine.h"
#include "shell/game_context.h"

namespace quorl {

AppLovinMaxRewardObjcte::~AppLovinMaxRewardObjcte() { RemoveListener(); }

void AppLovinMaxRewardObjcte::RequestReward() {
    AddListener();
    MaxSdk().LoadRewardedAd(ID);
}

void AppLovinMaxRewardObjcte::AddListener() {
    if (subscribed_) RemoveListener();  // never twice: one event, one reaction
    auto sdk = MaxSdkShared();
    sdk_ = sdk;
    auto& ev = sdk->Rewarded;
    ids_[0] = ev.OnAdLoadedEvent.add([this](const std::string& id) { OnRewardedAdLoadedEvent(id); });
    ids_[1] =
        ev.OnAdLoadFailedEvent.add([this](const std::string& id, int e) { OnRewardedAdFailedEvent(id, e); });
    ids_[2] = ev.OnAdDisplayFailedEvent.add(
        [this](const std::string& id, int e) { OnRewardedAdFailedToDisplayEvent(id, e); });
    ids_[3] = ev.OnAdHiddenEvent.add([this](const std::string& id) { OnRewardedAdDismissedEvent(id); });
    ids_[4] = ev.OnAdReceivedRewardEvent.add(
        [this](const std::string& id, const adsdk::Reward& r) { OnRewardedAdReceivedRewardEvent(id, r); });
    subscribed_ = true;
}

void AppLovinMaxRewardObjcte::RemoveListener() {
    auto sdk = sdk_.lock();
    if (!sdk) return;
    auto& ev = sdk->Rewarded;
    ev.OnAdLoadedEvent.remove(ids_[0]);
    ev.OnAdLoadFailedEvent.remove(ids_[1]);
    ev.OnAdDisplayFailedEvent.remove(ids_[2]);
    ev.OnAdHiddenEvent.remove(ids_[3]);
    ev.OnAdReceivedRewardEvent.remove(ids_[4]);
    subscribed_ = false;
}

void AppLovinMaxRewardObjcte::OnRewardedAdLoadedEvent(const std::string&) {
    eng().log().info("加载完成");
    IsFill(true);
}

void AppLovinMaxRewardObjcte::OnRewardedAdFailedEvent(const std::string&, int) {
    eng().log().info("加载失败");
    RemoveListener();
    IsFill(false);
}

void AppLovinMaxRewardObjcte::OnRewardedAdFailedToDisplayEvent(const std::string&, int) {
    eng().log().info("播放失败");
    RemoveListener();
    RestartRequestEvent();
}

void AppLovinMaxRewardObjcte::OnRewardedAdDismissedEvent(const std::string&) {
    eng().log().info("关闭广告");
    eng().time().setTimeScale(1);
    RemoveListener();
    RestartRequestEvent();
}

void AppLovinMaxRewardObjcte::OnRewardedAdReceivedRewardEvent(const std::string&, const adsdk::Reward&) {
    eng().log().info("播放完成");
    PlayOverEvent();
}

void AppLovinMaxRewardObjcte::Play() {
    auto& sdk = MaxSdk();
    if (sdk.IsRewardedAdReady(ID)) sdk.ShowRewardedAd(ID);
}

AppLovinMaxInterstitialObject::~AppLovinMaxInterstitialObject() { RemoveListener(); }

void AppLovinMaxInterstitialObject::RequestInterstitial() {
    AddListener();
    MaxSdk().LoadInterstitial(ID);
}

void AppLovinMaxInterstitialObject::AddListener() {
    if (subscribed_) RemoveListener();
    auto sdk = MaxSdkShared();
    sdk_ = sdk;
    auto& ev = sdk->Interstitial;
    ids_[0] = ev.OnAdLoadedEvent.add([this](const std::string& id) { OnInterstitialLoadedEvent(id); });
    ids_[1] = ev.OnAdLoadFailedEvent.add(
        [this](const std::string& id, int e) { OnInterstitialFailedEvent(id, e); });
    ids_[2] = ev.OnAdDisplayFailedEvent.add(
        [this](const std::string& id, int e) { InterstitialFailedToDisplayEvent(id, e); });
    ids_[3] = ev.OnAdHiddenEvent.add([this](const std::string& id) { OnInterstitialDismissedEvent(id); });
    subscribed_ = true;
}

void AppLovinMaxInterstitialObject::RemoveListener() {
    auto sdk = sdk_.lock();
    if (!sdk) return;
    auto& ev = sdk->Interstitial;
    ev.OnAdLoadedEvent.remove(ids_[0]);
    ev.OnAdLoadFailedEvent.remove(ids_[1]);
    ev.OnAdDisplayFailedEvent.remove(ids_[2]);
    ev.OnAdHiddenEvent.remove(ids_[3]);
    subscribed_ = false;
}

void AppLovinMaxInterstitialObject::OnInterstitialLoadedEvent(const std::string&) {
    eng().log().info("加载完成");
    IsFill(true);
}

void AppLovinMaxInterstitialObject::OnInterstitialFailedEvent(const std::string&, int) {
    eng().log().info("加载失败");
    RemoveListener();
    IsFill(false);
}

void AppLovinMaxInterstitialObject::InterstitialFailedToDisplayEvent(const std::string&, int) {
    eng().log().info("播放失败");
    RemoveListener();
    RestartRequestEvent();
}

void AppLovinMaxInterstitialObject::OnInterstitialDismissedEvent(const std::string&) {
    eng().log().info("关闭广告");
    RemoveListener();
    RestartRequestEvent();
}

void AppLovinMaxInterstitialObject::Play() {
    auto& sdk = MaxSdk();
    if (sdk.IsInterstitialReady(ID)) sdk.ShowInterstitial(ID);
}

void AppLovinMaxBannerObjcte::RequestBanner() {
    auto& sdk = MaxSdk();
    sdk.CreateBanner(ID, adsdk::BannerPosition::BottomCenter);
    sdk.SetBannerExtraParameter(ID, "adaptive_banner", "true");
    sdk.SetBannerBackgroundColor(ID, engine::Color{0, 0, 0, 1});
    sdk.ShowBanner(ID);
    if (auto* placeholder = AdsController::Instance().BannerImage.get()) placeholder->setActive(false);
}

}  // namespace quorl
