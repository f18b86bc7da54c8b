#pragma once
#include <functional>
#include <string>

#include "shell/singleton.h"

namespace quorl {

/// The facade every rewarded feature goes through: it keeps the reward action and shows the
/// "reward" placement when an ad is loaded; the action runs only when the reward is earned.
class AdsCenter : public Mirrowen::Single<AdsCenter> {
public:
    std::function<void()> RewardEvemt;

    /// Stores `action` (may be empty) and shows a rewarded ad if one is loaded; otherwise nothing.
    void PlayReward(std::function<void()> action);
    /// Runs the pending reward action (the rewarded placement calls it when the reward is earned).
    void RewardCallBack();
    /// Whether the "reward" placement holds a loaded ad.
    bool IsLoaded() const;
    void PlayInterstitial(const std::string& AdsName);

private:
    friend class Mirrowen::Single<AdsCenter>;
    AdsCenter() = default;
};

}  // namespace quorl
