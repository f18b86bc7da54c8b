#pragma once
#include <cstddef>

#include "ads/sdk/mediation_sdk.h"
#include "engine/scene/object.h"

namespace engine {
class Engine;
class Node;
class Text;
}  // namespace engine

namespace adsdk {

/// The SDK's banner: a scene root "AdBanner" drawn above the game, a thin strip at the bottom (or
/// top) centre with a made-up advertiser and the unit id, on the background colour it was given.
class BannerView {
public:
    BannerView(MediationSdk& sdk, engine::Engine& engine);
    ~BannerView();
    /// Follows the SDK's banner state (the first shown unit is drawn).
    void refresh();
    engine::Node* root() const { return root_.get(); }

private:
    MediationSdk& sdk_;
    engine::Engine& engine_;
    engine::Ref<engine::Node> root_, strip_;
    static constexpr size_t kWords = 6;
    engine::Ref<engine::Text> words_[kWords];  // the logo's letter, advertiser, tagline, button, test mark, badge
};

}  // namespace adsdk
