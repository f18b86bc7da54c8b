#include "ads/ads_center.h"

#include "ads/ads_controller.h"

namespace quorl {

void AdsCenter::PlayReward(std::function<void()> action) {
    RewardEvemt = std::move(action);
    if (IsLoaded()) AdsController::Instance().StraightPlay("reward");
}

void AdsCenter::RewardCallBack() {
    if (!RewardEvemt) return;
    // Run a copy: an action that asks for the next reward replaces RewardEvemt while it runs.
    const auto action = RewardEvemt;
    action();
}

bool AdsCenter::IsLoaded() const { return AdsController::Instance().IsLoaded("reward"); }

void AdsCenter::PlayInterstitial(const std::string& AdsName) { AdsController::Instance().Play(AdsName); }

}  // namespace quorl
