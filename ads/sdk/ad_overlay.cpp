/*
 * Draws the simulated full-screen ad: a card whose words and colours are swapped at each show,
 * with a countdown and a close button over a backdrop. The nodes are built once, at the first
 * show, and afterwards only switched on and off. setCountdown needs show to run first, since show
 * sets the kind and clears the remembered seconds. The close button goes to the SDK, which ends
 * the ad and calls hide.
 */
#include "ads/sdk/ad_overlay.h"

#include "ads/sdk/sdk_ui.h"
#include "ads/sdk/sdk_words.h"
#include "engine/engine.h"

namespace adsdk {

using namespace ui;
using engine::Vec2;

namespace {
// The countdown pill is placed from this: the button covers 24 to 136 from the right edge and the
// pill starts at 112 + 40 = 152, a gap of 16. Lowering the pill by (112 - 72) / 2 = 20 puts both
// centres 96 below the top.
constexpr float kCloseSize = 112;
}  // namespace

AdOverlay::AdOverlay(MediationSdk& sdk, engine::Engine& engine) : sdk_(sdk), engine_(engine) {}

AdOverlay::~AdOverlay() {
    if (auto* r = root_.get()) r->destroy();
}

// Lays out the nodes with empty words and default colours where show fills them in. The order in
// which Art's children are made matters, because show picks them by index.
void AdOverlay::build() {
    auto& scene = engine_.scene();
    engine::Node& root =
        rectNode(scene, "AdOverlay", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {});
    root.setPersistent(true);
    root_ = &root;
    // The backdrop catches every press, so nothing under the ad is reached.
    image(fill(scene, "Backdrop", root), rgb(14, 16, 26), true);

    engine::Node& card =
        rectNode(scene, "Card", &root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {620, 900}, {0, -20});
    auto& cardBg = image(card, rgb(250, 250, 252));
    cardBg.setPicture(engine_.resources().tryPicture("Art/UI/panel"));
    cardBg.setSliceBorder(24);

    // The product picture: a gradient of two bands and a big round "can" with a highlight.
    engine::Node& art = rectNode(scene, "Art", &card, {0, 1}, {1, 1}, {0.5f, 1}, {-40, 440}, {0, -20});
    art_ = &art;
    image(rectNode(scene, "Top", &art, {0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {}, {}), {});
    image(rectNode(scene, "Bottom", &art, {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {}, {}), {});
    engine::Node& disc =
        rectNode(scene, "Disc", &art, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {280, 280}, {});
    image(disc, {}).setPicture(engine_.resources().tryPicture("Art/UI/round"));
    engine::Node& shine =
        rectNode(scene, "Shine", &disc, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {90, 90}, {-60, 60});
    image(shine, rgb(255, 255, 255, 0.55f)).setPicture(engine_.resources().tryPicture("Art/UI/round"));
    engine::Node& initial = fill(scene, "Initial", disc);
    text(initial, "", 150, rgb(255, 255, 255), true);

    // Offsets run down from the card's top: the picture ends at 20 + 440 = 460, this line takes
    // 476 to 516, the product 520 to 600, the tagline 600 to 676 and the rating 680 to 724, clear
    // of the button, whose top is at 900 - 150 = 750.
    kindLabel_ = &text(rectNode(scene, "Sponsored", &card, {0, 1}, {1, 1}, {0.5f, 1}, {-60, 40}, {0, -476}),
                       "", 24, rgb(130, 134, 150), false, engine::TextAlign::Left);
    product_ = &text(rectNode(scene, "Product", &card, {0, 1}, {1, 1}, {0.5f, 1}, {-60, 80}, {0, -520}), "",
                     64, rgb(30, 32, 44), true, engine::TextAlign::Left);
    // Two short lines, so the longest keeps clear of the card's edge.
    tagline_ = &text(rectNode(scene, "Tagline", &card, {0, 1}, {1, 1}, {0.5f, 1}, {-60, 76}, {0, -600}), "",
                     25, rgb(80, 84, 100), false, engine::TextAlign::Left);
    engine::Node& stars = rectNode(scene, "Rating", &card, {0, 1}, {1, 1}, {0.5f, 1}, {-60, 44}, {0, -680});
    rating_ = &text(stars, "", 26, rgb(240, 170, 30), true, engine::TextAlign::Left);

    engine::Node& actionNode =
        rectNode(scene, "Action", &card, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {540, 110}, {0, 40});
    auto& actionBg = image(actionNode, {});
    actionBg.setPicture(engine_.resources().tryPicture("Art/UI/panel"));
    actionBg.setSliceBorder(24);
    action_ = &text(fill(scene, "Label", actionNode), "", 40, rgb(255, 255, 255), true);

    // A simulated ad says so in a corner of its picture; which unit it stands for is the log's business.
    engine::Node& mark = rectNode(scene, "TestAd", &art, {0, 1}, {0, 1}, {0, 1}, {130, 40}, {12, -12});
    auto& markBg = image(mark, rgb(0, 0, 0, 0.45f));
    markBg.setPicture(engine_.resources().tryPicture("Art/UI/panel"));
    markBg.setSliceBorder(16);
    testMark_ = &text(fill(scene, "Label", mark), "", 22, rgb(255, 255, 255), true);

    // Top right: the countdown pill and the close button.
    engine::Node& pill = rectNode(scene, "CountdownPill", &root, {1, 1}, {1, 1}, {1, 1}, {290, 72},
                                  {-(kCloseSize + 40), -40 - (kCloseSize - 72) / 2});
    auto& pillBg = image(pill, rgb(0, 0, 0, 0.6f));
    pillBg.setPicture(engine_.resources().tryPicture("Art/UI/panel"));
    pillBg.setSliceBorder(24);
    countdown_ = &text(fill(scene, "AdCountdown", pill), "", 28, rgb(255, 255, 255), true);

    engine::Node& close =
        rectNode(scene, "AdClose", &root, {1, 1}, {1, 1}, {1, 1}, {kCloseSize, kCloseSize}, {-24, -40});
    image(close, rgb(0, 0, 0, 0.6f), true).setPicture(engine_.resources().tryPicture("Art/UI/round"));
    text(fill(scene, "X", close), "✕", 52, rgb(255, 255, 255), true);
    auto& button = close.add<engine::Button>();
    // Works at any time: a rewarded ad closed before its countdown ends gives no reward, because
    // the SDK's tick then has no ad to count for.
    button.onClick.add(button, [this] { sdk_.closeShowing(); });
}

void AdOverlay::show(AdKind kind, const std::string&) {
    if (!root_) build();
    kind_ = kind;
    // Products take turns: the first show draws entry 0, the next entry 1, and after the last the
    // list starts over.
    const Product& p = kProducts[shows_++ % std::size(kProducts)];
    const bool cn = chinese(engine_);
    const auto in = [cn](const Words& w) { return cn ? w.cn : w.en; };
    auto* art = art_.get();
    // Children 0, 1 and 2 are Top, Bottom and Disc, in build's order.
    art->child(0)->get<engine::Image>()->setColor(p.top);
    art->child(1)->get<engine::Image>()->setColor(p.bottom);
    engine::Node* disc = art->child(2);
    disc->get<engine::Image>()->setColor(p.accent);
    disc->find("Initial")->get<engine::Text>()->setText(initial(in(p.name)));
    product_->setText(in(p.name));
    tagline_->setText(in(p.tagline));
    action_->setText(in(p.action));
    action_->node().parent()->get<engine::Image>()->setColor(p.bottom);
    kindLabel_->setText(in(kind == AdKind::Rewarded ? words::SponsoredRewarded : words::Sponsored));
    rating_->setText(in(words::Rating));
    testMark_->setText(in(words::TestAd));
    // No countdown state has the value -1, so the next setCountdown writes its words even if they
    // equal the last ad's.
    shownSeconds_ = -1;
    root_->setActive(true);
}

void AdOverlay::hide() {
    if (auto* r = root_.get()) r->setActive(false);
}

// Seconds round up: 4,200,000 µs left gives 5, exactly 4,000,000 gives 4 and the last microsecond
// still 1, so 0 appears only when the time is up. A kind other than Rewarded gives the fixed -2,
// so its label is written once per show.
void AdOverlay::setCountdown(int64_t leftUs) {
    if (!countdown_) return;
    // Called every frame: the words change only when the whole seconds do.
    const int64_t seconds = kind_ != AdKind::Rewarded ? -2 : leftUs > 0 ? (leftUs + 999999) / 1000000 : 0;
    if (seconds == shownSeconds_) return;
    shownSeconds_ = seconds;
    if (seconds == -2)
        countdown_->setText(say(engine_, words::Ad));
    else if (seconds > 0)
        countdown_->setText(rewardIn(engine_, seconds));
    else
        countdown_->setText(say(engine_, words::RewardEarned));
}

}  // namespace adsdk
