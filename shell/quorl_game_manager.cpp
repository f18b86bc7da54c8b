#include "shell/quorl_game_manager.h"

#include <algorithm>

#include "ads/fire_base_analytics_provider.h"
#include "ads/remote_config_manager.h"
#include "engine/engine.h"
#include "shell/audio_manager.h"
#include "ui/global_canvas.h"

namespace quorl {

QuorlGameManager::QuorlGameManager() {
    auto& res = eng().resources();
    RandomNames = splitNames(res.text("Names/PLACES"));
    // TODO(ads): load "AdsData" and "AdvertisementData" here once the ad data exists.
    // The authored show probabilities equal the remote key's built-in default.
    CurrendRemoteComfigJson.store(*ReadRemoteConfigValue(RemoteConfigManager::DefaultAdvertisement));
    const std::string& lang = eng().platform().languageName();
    IsChineseLanguage = lang == "ChineseSimplified" || lang == "ChineseTraditional" || lang == "Chinese";
    LanguageImageID = IsChineseLanguage ? "_cn" : "_en";
    objDateInfo = loadObjDateInfo(res, "Prefabs/Data/ObjData");
    LevelDataInfo = loadLevelDataInfo(res, "Prefabs/Data/LevelData");
}

void QuorlGameManager::Init() {
    FireBaseAnalyticsProvider::FirebaseInit();
    // TODO(ads): AdsController::Instance().Init() builds the ad placements here.
    AudioManager::Instance().InitAudio();
    GlobalCanvas::Instance().Init();
    AdsInit();
}

float QuorlGameManager::BannerHeight(int screenHeight) {
    const float h = std::clamp(float(screenHeight) * 0.15f, 50.0f, 90.0f);
    return h * 720.0f / 320.0f;
}

void QuorlGameManager::AdsInit() {
    const float height = BannerHeight(eng().platform().screenHeight());
    engine::Node* top = GlobalCanvas::Instance().GetUILayer(UILayer::Top);
    engine::Node& banner = eng().resources().instantiate("Prefabs/UI/BannerImage", top);
    banner.setRectSize({banner.rectSize().x, height});
    BannerImage = &banner;
    // TODO(ads): AdsController::Instance().BannerImage = &banner; the banner adapter hides it.
}

void QuorlGameManager::OpenStore(const std::string& id) {
    eng().platform().openUrl(std::string("https://") + StoreHost + "/store/apps/details?id=" + id);
}

}  // namespace quorl
