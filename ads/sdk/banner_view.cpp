/*
 * Draws the one banner strip from the SDK's banner table. The constructor builds the nodes once,
 * with empty words; refresh then pulls the state, and it has to be called after a change to that
 * table for the change to be seen. words_ links the two: the slots filled in the constructor are
 * matched by position in refresh.
 */
#include "ads/sdk/banner_view.h"

#include "ads/sdk/sdk_ui.h"
#include "ads/sdk/sdk_words.h"
#include "engine/engine.h"

namespace adsdk {

using namespace ui;

namespace {
constexpr float kHeight = 110;  // a 320 × 50 banner on a phone of this canvas's width
}

BannerView::BannerView(MediationSdk& sdk, engine::Engine& engine) : sdk_(sdk), engine_(engine) {
    auto& scene = engine_.scene();
    engine::Node& root =
        rectNode(scene, "AdBanner", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {});
    root.setPersistent(true);
    root_ = &root;
    engine::Node& strip = rectNode(scene, "Strip", &root, {0, 0}, {1, 0}, {0.5f, 0}, {0, kHeight}, {0, 0});
    strip_ = &strip;
    image(strip, rgb(0, 0, 0));

    engine::Node& logo = rectNode(scene, "Logo", &strip, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {80, 80}, {16, 0});
    image(logo, rgb(255, 196, 60)).setPicture(engine_.resources().tryPicture("Art/UI/round"));
    words_[0] = &text(fill(scene, "Letter", logo), "", 44, rgb(40, 30, 10), true);

    // Starts 16 past the logo (16 + 80 + 16 = 112) and, being 250 narrower than the strip, ends
    // 138 from the right edge, just short of the button, which takes 16 + 120 = 136.
    words_[1] = &text(rectNode(scene, "Advertiser", &strip, {0, 0.5f}, {1, 1}, {0, 0.5f}, {-250, 0}, {112, 0}), "",
                      32, rgb(255, 255, 255), true, engine::TextAlign::Left);
    words_[2] = &text(rectNode(scene, "Tagline", &strip, {0, 0}, {1, 0.5f}, {0, 0.5f}, {-250, 0}, {112, 0}), "",
                      22, rgb(190, 196, 210), false, engine::TextAlign::Left);

    // Raised by 6: its centre is at 55 + 6 = 61, so it covers 31 to 91 and clears the test mark,
    // which covers 2 to 26.
    engine::Node& cta = rectNode(scene, "Open", &strip, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {120, 60}, {-16, 6});
    auto& ctaBg = image(cta, rgb(255, 196, 60));
    ctaBg.setPicture(engine_.resources().tryPicture("Art/UI/panel"));
    ctaBg.setSliceBorder(24);
    words_[3] = &text(fill(scene, "Label", cta), "", 26, rgb(40, 30, 10), true);

    words_[4] = &text(rectNode(scene, "TestAd", &strip, {1, 0}, {1, 0}, {1, 0}, {220, 24}, {-16, 2}), "", 14,
                      rgb(130, 136, 150), false, engine::TextAlign::Right);
    engine::Node& badge = rectNode(scene, "AdBadge", &strip, {0, 1}, {0, 1}, {0, 1}, {40, 24}, {0, 0});
    image(badge, rgb(255, 196, 60));
    words_[5] = &text(fill(scene, "Label", badge), "", 16, rgb(40, 30, 10), true);
    refresh();
}

BannerView::~BannerView() {
    if (auto* r = root_.get()) r->destroy();
}

void BannerView::refresh() {
    engine::Node* root = root_.get();
    if (!root) return;
    const MediationSdk::BannerState* shown = nullptr;
    // Several units can be marked shown; the first in the table's order wins, and hiding it lets
    // the next one through.
    for (const auto& [id, b] : sdk_.banners())
        if (b.shown) {
            shown = &b;
            break;
        }
    root->setActive(shown != nullptr);
    if (!shown) return;
    engine::Node* strip = strip_.get();
    auto& r = strip->rect();
    const bool top = shown->position == BannerPosition::TopCenter;
    // Anchors and pivot move together, so the strip's 110 units hang down from the top edge or
    // rise from the bottom one, inside the screen either way.
    r.anchorMin = {0, top ? 1.0f : 0.0f};
    r.anchorMax = {1, top ? 1.0f : 0.0f};
    r.pivot = {0.5f, top ? 1.0f : 0.0f};
    strip->get<engine::Image>()->setColor(shown->background);
    // In the game's language, which is settled before any banner shows.
    const char* advertiser = say(engine_, words::BannerAdvertiser);
    // Same order as words_ in the constructor; a new slot needs kWords raised and an entry in
    // both.
    const std::string said[kWords] = {initial(advertiser),
                                      advertiser,
                                      say(engine_, words::BannerTagline),
                                      say(engine_, words::BannerOpen),
                                      say(engine_, words::TestAd),
                                      say(engine_, words::Ad)};
    for (size_t i = 0; i < kWords; ++i)
        if (engine::Text* t = words_[i].get()) t->setText(said[i]);
}

}  // namespace adsdk
