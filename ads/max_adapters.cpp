/*
 * Connects the waterfalls to the mediation SDK. A rewarded or interstitial adapter subscribes,
 * asks for a load and turns the SDK's events into the centre's terms: a load result becomes
 * IsFill, while a close or a failed display becomes a restart request. Its subscriptions last from
 * the request until a failed load, a failed display or a close. The banner adapter has no
 * subscriptions and shows its ad within the request.
 */
#include "ads/max_adapters.h"

#include "ads/ads_controller.h"
#include "ads/max_sdk.h"
#include "engine/engine.h"
#include "shell/game_context.h"

namespace quorl {

// The SDK callbacks capture this, so they have to be gone before the object is.
AppLovinMaxRewardObjcte::~AppLovinMaxRewardObjcte() { RemoveListener(); }

void AppLovinMaxRewardObjcte::RequestReward() {
    // Subscribed before the load starts, so that no answer to it can be missed.
    AddListener();
    MaxSdk().LoadRewardedAd(ID);
}

// Never twice: one event, one reaction.
void AppLovinMaxRewardObjcte::AddListener() {
    auto sdk = MaxSdkShared();
    subscriptions_.begin(sdk);
    auto& ev = sdk->Rewarded;
    subscriptions_.add(ev.OnAdLoadedEvent, [this](const std::string& id) { OnRewardedAdLoadedEvent(id); });
    subscriptions_.add(ev.OnAdLoadFailedEvent,
                       [this](const std::string& id, int e) { OnRewardedAdFailedEvent(id, e); });
    subscriptions_.add(ev.OnAdDisplayFailedEvent,
                       [this](const std::string& id, int e) { OnRewardedAdFailedToDisplayEvent(id, e); });
    subscriptions_.add(ev.OnAdHiddenEvent, [this](const std::string& id) { OnRewardedAdDismissedEvent(id); });
    subscriptions_.add(ev.OnAdReceivedRewardEvent, [this](const std::string& id, const adsdk::Reward& r) {
        OnRewardedAdReceivedRewardEvent(id, r);
    });
}

void AppLovinMaxRewardObjcte::RemoveListener() { subscriptions_.removeAll(); }

// Keeps the subscriptions after a fill, as the display, reward and close events of the same ad are
// still to come.
void AppLovinMaxRewardObjcte::OnRewardedAdLoadedEvent(const std::string&) {
    eng().log().info("加载完成");
    IsFill(true);
}

void AppLovinMaxRewardObjcte::OnRewardedAdFailedEvent(const std::string&, int) {
    eng().log().info("加载失败");
    // Unsubscribes before reporting: IsFill(false) can make the waterfall ask another adapter of
    // this kind, and the handlers don't compare unit ids, so this one would react to that
    // adapter's events too.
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
    // Sets game time to normal speed whatever the scale was, not back to an earlier value.
    eng().time().setTimeScale(1);
    // Has to precede the restart, which may request this same adapter at once; removing afterwards
    // would drop the subscriptions just made for the new load.
    RemoveListener();
    RestartRequestEvent();
}

// Reports the reward only. The subscriptions stay, because the close arrives as its own event and
// is what starts the next load.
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
    auto sdk = MaxSdkShared();
    subscriptions_.begin(sdk);
    auto& ev = sdk->Interstitial;
    subscriptions_.add(ev.OnAdLoadedEvent, [this](const std::string& id) { OnInterstitialLoadedEvent(id); });
    subscriptions_.add(ev.OnAdLoadFailedEvent,
                       [this](const std::string& id, int e) { OnInterstitialFailedEvent(id, e); });
    subscriptions_.add(ev.OnAdDisplayFailedEvent,
                       [this](const std::string& id, int e) { InterstitialFailedToDisplayEvent(id, e); });
    subscriptions_.add(ev.OnAdHiddenEvent,
                       [this](const std::string& id) { OnInterstitialDismissedEvent(id); });
}

// Can run with nothing subscribed, for example in the destructor after a close.
void AppLovinMaxInterstitialObject::RemoveListener() { subscriptions_.removeAll(); }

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

// Same order as for rewarded ads, unsubscribe and then restart, but the time scale is left alone.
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
    // The placeholder may not exist, hence the null check. It is hidden right after the show call,
    // without waiting for a load event.
    if (auto* placeholder = AdsController::Instance().BannerImage.get()) placeholder->setActive(false);
}

}  // namespace quorl
