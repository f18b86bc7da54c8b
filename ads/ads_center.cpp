#include "ads/ads_center.h"

namespace quorl {

void AdsCenter::PlayReward(std::function<void()> action) {
    RewardEvemt = std::move(action);
    if (IsLoaded()) {
        // TODO(ads): AdsController::Instance().StraightPlay("reward") shows the loaded ad.
    }
}

void AdsCenter::RewardCallBack() {
    if (RewardEvemt) RewardEvemt();
}

// TODO(ads): AdsController::Instance().IsLoaded("reward") once the waterfalls exist.
bool AdsCenter::IsLoaded() const { return false; }

void AdsCenter::PlayInterstitial(const std::string&) {
    // TODO(ads): AdsController::Instance().Play(AdsName).
}

}  // namespace quorl
