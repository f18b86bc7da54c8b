#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_data.h"
#include "ads/banner_ads_center.h"
#include "ads/interstitial_ads_center.h"
#include "ads/reward_ads_center.h"
#include "engine/scene/object.h"
#include "shell/singleton.h"

namespace quorl {

/// Owns one waterfall per authored placement and routes play and load requests to them by
/// placement name; a play request is first subject to the placement's show probability.
class AdsController : public Mirrowen::Single<AdsController> {
public:
    std::vector<std::unique_ptr<RewardAdsCenter>> RewardAdsCenter_Ins;
    std::vector<std::unique_ptr<InterstitialAdsCenter>> interstitialAdsCenter_Ins;
    std::vector<std::unique_ptr<BannerAdsCenter>> BannerAdsCenter_Ins;
    /// The configuration the last Play consulted.
    std::shared_ptr<const RemoteConfigJson> advertisementData;
    /// The banner placeholder; the live banner adapter hides it when the network banner shows.
    engine::Ref<engine::Node> BannerImage;

    /// Builds the waterfalls from the game manager's Android placement list.
    void Init();
    /// Logs, applies the show probability, then routes as StraightPlay does.
    void Play(const std::string& Name);
    /// Routes a play request without the show probability.
    void StraightPlay(const std::string& Name);
    void FindPlayAds(AdsType adsType, const std::string& Name);
    void LoadAds(const std::string& name);
    void FindLoadAds(AdsType adsType, const std::string& name);
    /// Whether the rewarded placement `Name` holds a loaded ad (other kinds: logged, false).
    bool IsLoaded(const std::string& Name);

    /// Whether a play request for a placement with show probability `p` goes through, given the
    /// draw; `draw` is called (for a number from 0 to 99) only when p is not exactly 1. Any p of 1
    /// or more lets every request through, any p of 0 or less (or NaN) none.
    template <class Draw>
    static bool PassesShowProbability(float p, Draw&& draw) {
        if (p == 1.0f) return true;
        const int r = draw();
        // Clamped before the cast: p * 100 of a large p is beyond an int.
        const float scaled = p * 100.0f;
        const int t = scaled > 0.0f ? (scaled < 100.0f ? int(scaled) : 100) : 0;
        return r < t;
    }

private:
    friend class Mirrowen::Single<AdsController>;
    AdsController() = default;
    /// The placement list in use: the game manager's AndroidAppLovinMax, set by Init.
    const std::vector<AdsInfo>* CurrendAdsInfo = nullptr;
    const AdsInfo* findPlacement(const std::string& name) const;
};

/// The show probabilities in force, read once per play request. This is the one place the ad
/// controller learns them from; the remote configuration replaces what it returns.
std::shared_ptr<const RemoteConfigJson> ConfigurationInForce();

}  // namespace quorl
