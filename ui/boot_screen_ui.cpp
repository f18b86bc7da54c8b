#include "ui/boot_screen_ui.h"

#include "ads/ads_boot.h"
#include "ads/ads_controller.h"
#include "ads/max_sdk.h"
#include "ads/settings.h"
#include "engine/engine.h"
#include "gameplay/scene_manager.h"
#include "shell/game_tools.h"
#include "ui/global_canvas.h"

namespace quorl {

void BootScreenUI::Init() {
    UIBase::Init();  // input off for good: the screen has no buttons
    auto& sdk = MaxSdk();
    sdk.SetDebuggerSource(AdsDebugTables);
    sdk.OnSdkInitializedEvent.add(*this, [] { OnAdsSdkReady(); });
    // A missing or malformed key was logged once, as the settings were read: the game plays on
    // without ads and the SDK never becomes ready.
    if (const auto& key = GameSettings().sdkKey()) {
        sdk.SetSdkKey(*key);
        sdk.InitializeSdk();
    }
    engine::Node* bar = node().find("SliderB");
    engine::Node* fill = bar && bar->child(0) ? bar->child(0)->child(0) : nullptr;
    _slider = fill ? fill->get<engine::Image>() : nullptr;
    if (!_slider)
        throw engine::AssetError(
            "Prefabs/UI/BootScreenUI: \"SliderB\" needs an Image on its first child's first child");
}

void BootScreenUI::Open() {
    node().setActive(true);
    eng().tweens().fillAmount(*_slider, 1, 3, [this] { Close(); });
}

void BootScreenUI::Close() {
    SetTriggerVisible(false);
    engine::CanvasGroup* mask = GlobalCanvas::Instance().MaskCanvasGroup;
    // The mask's tween is the canvas's, not this screen's: its completion checks the screen first.
    eng().tweens().fade(*mask, 1, 0.3, engine::guarded(*this, [this, mask] {
        node().setActive(false);
        GlobalCanvas::Instance().OpenUI("MainMenuUI", UILayer::Middle);
        eng().tweens().fade(*mask, 0, 0.3);
        PlayOpenAds();
        SceneManager::Instance().Init();
        finished_ = true;
    }));
}

void BootScreenUI::PlayOpenAds() {
    if (GameTools::IsOnceOpenGame()) {
        GameTools::SetIsOnceOpenGame(false);
        return;
    }
    AdsController::Instance().Play("interstitial");
}

void BootScreenUI::FinishNow() {
    if (finished_) return;
    finished_ = true;
    auto& gc = GlobalCanvas::Instance();
    eng().tweens().killAll(_slider->node());
    eng().tweens().killAll(gc.MaskCanvasGroup->node());
    gc.MaskCanvasGroup->setAlpha(0);
    SetTriggerVisible(false);
    node().setActive(false);
    gc.FindUI<UIBase>("MainMenuUI", UILayer::Middle);
    SceneManager::Instance().Init();
}

void BootScreenUI::PutAway() { FinishNow(); }

void BootScreenUI::ReportState(StateValue::Fields& state) const {
    state.emplace_back("boot", StateValue::Fields{{"fill", _slider->fillAmount()}, {"finished", finished_}});
}

}  // namespace quorl
