#pragma once
#include <cstdint>
#include <string>

#include "ads/sdk/mediation_sdk.h"
#include "engine/scene/object.h"

namespace engine {
class Engine;
class Node;
class Text;
}  // namespace engine

namespace adsdk {

/// The full-screen ad: a scene root "AdOverlay" drawn above everything, with a made-up product
/// card marked "Test ad", a countdown "AdCountdown" and a close button "AdClose" in the top corner.
class AdOverlay {
public:
    AdOverlay(MediationSdk& sdk, engine::Engine& engine);
    ~AdOverlay();
    void show(AdKind kind, const std::string& unit);
    void hide();
    /// Rewarded: the seconds left (rounded up), then that the reward is earned.
    void setCountdown(int64_t leftUs);
    engine::Node* root() const { return root_.get(); }

private:
    void build();
    MediationSdk& sdk_;
    engine::Engine& engine_;
    engine::Ref<engine::Node> root_;
    engine::Ref<engine::Text> countdown_, product_, tagline_, kindLabel_, action_, rating_, testMark_;
    engine::Ref<engine::Node> art_;
    AdKind kind_ = AdKind::Interstitial;
    unsigned shows_ = 0;
    int64_t shownSeconds_ = -1;  // what the countdown says: seconds left, 0 earned, -2 an ad's mark
};

}  // namespace adsdk
