/*
 * Loads the authored data in its constructor, on the first Instance(), so an engine must be bound
 * by then. Init() is a separate later step that starts analytics, ads, audio and the canvas. It
 * ends in AdsInit(), which hands the banner node to the ads controller.
 */
#include "shell/quorl_game_manager.h"

#include <algorithm>

#include "ads/ads_controller.h"
#include "ads/fire_base_analytics_provider.h"
#include "ads/remote_config_manager.h"
#include "engine/engine.h"
#include "shell/audio_manager.h"
#include "ui/global_canvas.h"

namespace quorl {

namespace {
const std::string kNames = "Names/PLACES";
}  // namespace

QuorlGameManager::QuorlGameManager() {
    auto& res = eng().resources();
    const std::string& lang = eng().platform().languageName();
    IsChineseLanguage = lang == "ChineseSimplified" || lang == "ChineseTraditional" || lang == "Chinese";
    // Any language other than the three names above gets "_en"; the same suffix picks the pictures
    // and the list of rivals' names.
    LanguageImageID = IsChineseLanguage ? "_cn" : "_en";
    res.setLocalisedSuffix(LanguageImageID);
    // The rivals are named in the player's language where a list of such names is shipped.
    const std::string names = res.exists(kNames + LanguageImageID, ".txt") ? kNames + LanguageImageID : kNames;
    RandomNames = readNames(res.text(names), res.file(names, ".txt").string());
    AdsData = loadAdsData(res, "AdsData");
    loadAdvertisementData(res, "AdvertisementData", AdvertisementData);
    objDateInfo = loadObjDateInfo(res, "Prefabs/Data/ObjData");
    LevelDataInfo = loadLevelDataInfo(res, "Prefabs/Data/LevelData");
}

void QuorlGameManager::Init() {
    FireBaseAnalyticsProvider::FirebaseInit();
    AdsController::Instance().Init();
    AudioManager::Instance().InitAudio();
    ApplyStoredSwitches();
    GlobalCanvas::Instance().Init();
    // Last, because the banner is placed under the Top layer of the canvas initialised just
    // before.
    AdsInit();
}

float QuorlGameManager::BannerHeight(int screenHeight) {
    // 15% of the height, held to 50 to 90, then scaled by 2.25: 400 pixels give 60 and so 135
    // units, while 1280 give 192, cut to 90, and so 202.5.
    const float h = std::clamp(float(screenHeight) * 0.15f, 50.0f, 90.0f);
    return h * 720.0f / 320.0f;
}

void QuorlGameManager::AdsInit() {
    const float height = BannerHeight(eng().platform().screenHeight());
    engine::Node* top = GlobalCanvas::Instance().GetUILayer(UILayer::Top);
    engine::Node& banner = eng().resources().instantiate("Prefabs/UI/BannerImage", top);
    // Only the height is replaced; the width stays as the template has it.
    banner.setRectSize({banner.rectSize().x, height});
    AdsController::Instance().BannerImage = &banner;
}

void QuorlGameManager::OpenStore(const std::string& id) {
    eng().platform().openUrl(std::string("https://") + StoreHost + "/store/apps/details?id=" + id);
}

}  // namespace quorl
