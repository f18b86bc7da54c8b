#pragma once
#include <string>
#include <vector>

#include "ads/ads_data.h"
#include "engine/scene/object.h"
#include "gameplay/data.h"
#include "shell/singleton.h"

namespace quorl {

/// Holds the game's authored data for the life of the process and starts the services.
class QuorlGameManager : public Mirrowen::Single<QuorlGameManager> {
public:
    bool IsChineseLanguage = false;
    std::string LanguageImageID;
    ObjDateInfo objDateInfo;
    quorl::LevelDataInfo LevelDataInfo;
    std::vector<std::string> RandomNames;
    quorl::AdsData AdsData;
    quorl::AdvertisementData AdvertisementData;

    /// Starts the services in their fixed order, then reserves the banner area.
    void Init();
    /// Creates the banner area under the UI's Top layer, sized from the screen height.
    void AdsInit();
    /// Opens the app store's details page of the app `id`.
    void OpenStore(const std::string& id);

    /// The banner area's height in canvas units for a screen `screenHeight` pixels tall.
    static float BannerHeight(int screenHeight);
    /// The store's web host (a setting of ours).
    static constexpr const char* StoreHost = "play.google.com";

private:
    friend class Mirrowen::Single<QuorlGameManager>;
    QuorlGameManager();
};

}  // namespace quorl
