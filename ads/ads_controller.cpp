/*
 * Builds one waterfall for each placement of a known type and routes requests to it by name. A
 * request first looks the name up in the placement list to learn its type, then searches the
 * waterfalls of that type. Init has to run first: until then there is no list and each lookup
 * finds nothing. Play alone consults the show probabilities; StraightPlay and LoadAds go directly
 * to the routing.
 */
#include "ads/ads_controller.h"

#include "engine/engine.h"
#include "shell/game_context.h"
#include "shell/quorl_game_manager.h"

namespace quorl {

namespace {
// The waterfall of `list` named `name`, or nullptr.
template <class Center>
Center* named(const std::vector<std::unique_ptr<Center>>& list, const std::string& name) {
    // The first match wins. The pointer is borrowed: the list keeps ownership.
    for (auto& w : list)
        if (w->Name == name) return w.get();
    return nullptr;
}
}  // namespace

// The shared pointer keeps the configuration alive for its reader even if another is installed
// meanwhile.
std::shared_ptr<const RemoteConfigJson> ConfigurationInForce() {
    return QuorlGameManager::Instance().AdvertisementData.CurrendRemoteComfigJson.load();
}

void AdsController::Init() {
    // This points into the game manager's data rather than copying it, so that list must outlive
    // its use here. Init appends without clearing, so it should run once.
    CurrendAdsInfo = &QuorlGameManager::Instance().AdsData.AndroidAppLovinMax;
    for (const AdsInfo& placement : *CurrendAdsInfo) {
        switch (placement.AdsType) {
            case AdsType::banner: {
                auto w = std::make_unique<BannerAdsCenter>();
                // The events need their receivers before InitAdsInfoData, because each adapter
                // copies them when it is created.
                w->InitEvent();
                w->InitAdsInfoData(placement);
                BannerAdsCenter_Ins.push_back(std::move(w));
                break;
            }
            case AdsType::interstitial: {
                auto w = std::make_unique<InterstitialAdsCenter>();
                w->Init(placement);
                interstitialAdsCenter_Ins.push_back(std::move(w));
                break;
            }
            case AdsType::rewarded: {
                auto w = std::make_unique<RewardAdsCenter>();
                w->Init(placement);
                RewardAdsCenter_Ins.push_back(std::move(w));
                break;
            }
            default:
                // The JSON reader accepts type numbers outside the enum, so this branch can be
                // reached. Such a placement gets no waterfall, and requests for it do nothing but
                // log.
                eng().log().info("未知广告类型");
                break;
        }
    }
}

const AdsInfo* AdsController::findPlacement(const std::string& name) const {
    if (!CurrendAdsInfo) return nullptr;
    for (const AdsInfo& p : *CurrendAdsInfo)
        if (p.Name == name) return &p;
    return nullptr;
}

void AdsController::Play(const std::string& Name) {
    eng().log().info("PlayAds:" + Name);
    // One read of the configuration in force: a replacement meanwhile is seen whole or not at all.
    advertisementData = ConfigurationInForce();
    if (advertisementData)
        for (const RemoteConfigData& entry : advertisementData->remoteConfigDatas) {
            if (entry.Category != Name) continue;
            // With 0.25 the threshold is 25: draws 0 to 24 go on and 25 to 99 end the request. A
            // placement without an entry is not limited at all.
            if (!PassesShowProbability(entry.gailv_android, [] { return eng().random().range(0, 100); }))
                return;
            break;
        }
    if (const AdsInfo* p = findPlacement(Name)) FindPlayAds(p->AdsType, Name);
}

void AdsController::StraightPlay(const std::string& Name) {
    eng().log().info("StraightPlayAds:" + Name);
    if (const AdsInfo* p = findPlacement(Name)) FindPlayAds(p->AdsType, Name);
}

void AdsController::FindPlayAds(AdsType adsType, const std::string& Name) {
    switch (adsType) {
        case AdsType::banner:
            // A banner is asked to load, not to play: RequestFunc returns at once when one is
            // loaded or loading, so repeated requests start no second search.
            if (auto* w = named(BannerAdsCenter_Ins, Name)) w->RequestFunc();
            return;
        case AdsType::interstitial:
            // Each waterfall asked is logged by name, up to the one that plays.
            for (auto& w : interstitialAdsCenter_Ins) {
                eng().log().info(w->Name);
                if (w->Name == Name) {
                    w->Play();
                    return;
                }
            }
            return;
        case AdsType::rewarded:
            if (auto* w = named(RewardAdsCenter_Ins, Name)) w->Play();
            return;
    }
}

void AdsController::LoadAds(const std::string& name) {
    eng().log().info("LoadAds:" + name);
    if (const AdsInfo* p = findPlacement(name)) FindLoadAds(p->AdsType, name);
}

void AdsController::FindLoadAds(AdsType adsType, const std::string& name) {
    switch (adsType) {
        case AdsType::banner:
            // A banner has no separate load step here; its request starts from Play or
            // StraightPlay.
            eng().log().info("Banner不需要加载");
            return;
        case AdsType::interstitial:
            if (auto* w = named(interstitialAdsCenter_Ins, name)) w->RequestFunc();
            return;
        case AdsType::rewarded:
            if (auto* w = named(RewardAdsCenter_Ins, name)) w->RequestFunc();
            return;
    }
}

bool AdsController::IsLoaded(const std::string& Name) {
    if (!findPlacement(Name)) {
        eng().log().info("没有该广告：" + Name);
        return false;
    }
    // Only rewarded waterfalls are searched, so a banner or interstitial that exists still ends in
    // the message below.
    if (auto* w = named(RewardAdsCenter_Ins, Name)) return w->IsLoaded();
    eng().log().info("没有该广告：" + Name);
    return false;
}

}  // namespace quorl
