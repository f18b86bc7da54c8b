/*
 * Simulates an ad mediation SDK: loads, shows, rewards and banners, with timers and random draws
 * set by the knobs. A load waits in timers_, tick ends it once due, and a filled ad then counts as
 * ready for its kind and unit until show takes it. At most one full-screen ad is up at a time,
 * held in showing_. Events reach the game through the main thread's queue instead of inside the
 * call that caused them. The three views are made on first use, and refreshModal and keepOnTop
 * settle the modal root and the stacking.
 */
#include "ads/sdk/mediation_sdk.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "ads/sdk/ad_overlay.h"
#include "ads/sdk/banner_view.h"
#include "ads/sdk/debugger_view.h"
#include "ads/sdk/sdk_key.h"
#include "engine/engine.h"

namespace adsdk {

const char* kindName(AdKind k) { return k == AdKind::Rewarded ? "rewarded" : "interstitial"; }

MediationSdk::MediationSdk(engine::Engine& engine, uint32_t seed) : engine_(engine) {
    // Its own stream, apart from the game's shared generator even under the same seed.
    std::seed_seq seq{seed, 0x0ad5u};
    rng_.seed(seq);
    engine_.addPresentationTicker(this, [this](int64_t dt) { tick(dt); });
}

MediationSdk::~MediationSdk() {
    // The ticker and the queued calls hold this, so both go first. The modal root is let go here
    // because the views destroy their nodes when the members are destroyed, after this body.
    engine_.removePresentationTicker(this);
    engine_.mainThread().cancel(this);
    if (overlay_ && engine_.modalRoot() == overlay_->root()) engine_.setModalRoot(nullptr);
    if (debugger_ && engine_.modalRoot() == debugger_->root()) engine_.setModalRoot(nullptr);
}

void MediationSdk::SetSdkKey(const std::string& key) { key_ = key; }

// With a bad key nothing starts, and each load ends in kErrorNotInitialized until a later call
// finds a valid key. A repeated call while starting or once started does nothing.
void MediationSdk::InitializeSdk() {
    if (initializing_ || initialized_) return;
    if (!ValidSdkKey(key_)) {
        // The key itself is never written anywhere.
        engine_.log().error("Ad SDK: no valid SDK key (86 letters, digits, '_' or '-'); ads are off");
        return;
    }
    initializing_ = true;
    after(knobs_.initSeconds, [this] {
        initialized_ = true;
        initializing_ = false;
        post([this] { OnSdkInitializedEvent.invoke(); });
    });
}

void MediationSdk::ShowMediationDebugger() {
    if (!debugger_) debugger_ = std::make_unique<DebuggerView>(*this, engine_);
    debugger_->show();
    refreshModal();
}

void MediationSdk::CloseMediationDebugger() {
    if (debugger_) debugger_->hide();
    refreshModal();
}

bool MediationSdk::DebuggerShowing() const { return debugger_ && debugger_->shown(); }

// Checks run in order: not initialised fails, an ad in hand is reported, a load in flight is
// joined, and only then does a new one start. The two lambdas capture by value because they run
// after this call has returned.
void MediationSdk::load(AdKind kind, const std::string& unit) {
    const auto key = std::make_pair(kind, unit);
    auto loaded = [this, kind, unit] {
        if (kind == AdKind::Rewarded)
            Rewarded.OnAdLoadedEvent.invoke(unit);
        else
            Interstitial.OnAdLoadedEvent.invoke(unit);
    };
    auto failed = [this, kind, unit](int code) {
        if (kind == AdKind::Rewarded)
            Rewarded.OnAdLoadFailedEvent.invoke(unit, code);
        else
            Interstitial.OnAdLoadFailedEvent.invoke(unit, code);
    };
    if (!initialized_) {
        post([failed] { failed(kErrorNotInitialized); });
        return;
    }
    if (ready_[key]) {  // already holds an ad: it is reported again
        post(loaded);
        return;
    }
    if (loading_[key]) return;  // the load in flight answers for both
    loading_[key] = true;
    after(knobs_.loadSeconds, [this, key, loaded, failed] {
        // Cleared before the outcome is queued, so a handler can ask for the unit again right
        // away.
        loading_[key] = false;
        if (draw(knobs_.fill)) {
            ready_[key] = true;
            post(loaded);
        } else {
            post([failed] { failed(kErrorNoFill); });
        }
    });
}

bool MediationSdk::ready(AdKind kind, const std::string& unit) const {
    auto it = ready_.find({kind, unit});
    return it != ready_.end() && it->second;
}

void MediationSdk::show(AdKind kind, const std::string& unit) {
    auto displayFailed = [this, kind, unit](int code) {
        post([this, kind, unit, code] {
            if (kind == AdKind::Rewarded)
                Rewarded.OnAdDisplayFailedEvent.invoke(unit, code);
            else
                Interstitial.OnAdDisplayFailedEvent.invoke(unit, code);
        });
    };
    // A refusal because another ad is up leaves this unit's ad ready for a later show.
    if (!ready(kind, unit) || showing_) {
        displayFailed(kErrorNotReady);
        return;
    }
    // Spent before the display draw, so an ad that fails to display is gone too; a new load may
    // begin while this one is up.
    ready_[{kind, unit}] = false;  // an ad is shown once
    if (draw(knobs_.displayFail)) {
        displayFailed(kErrorDisplayFailed);
        return;
    }
    showing_ = Showing{kind, unit};
    rewardGiven_ = false;
    countdownUs_ = kind == AdKind::Rewarded ? engine::secondsToUs(knobs_.rewardSeconds) : 0;
    if (!overlay_) overlay_ = std::make_unique<AdOverlay>(*this, engine_);
    overlay_->show(kind, unit);
    overlay_->setCountdown(countdownUs_);
    refreshModal();
    // A countdown of zero grants at once, still through the queue.
    if (kind == AdKind::Rewarded && countdownUs_ <= 0) {
        // Keeps tick from granting it again.
        rewardGiven_ = true;
        post([this, unit] { Rewarded.OnAdReceivedRewardEvent.invoke(unit, Reward{"coins", 1}); });
    }
}

void MediationSdk::closeShowing() {
    if (!showing_) return;
    const Showing was = *showing_;
    // Must be empty before refreshModal, which would otherwise keep the ad's root modal.
    showing_.reset();
    overlay_->hide();
    refreshModal();
    post([this, was] {
        if (was.kind == AdKind::Rewarded)
            Rewarded.OnAdHiddenEvent.invoke(was.unit);
        else
            Interstitial.OnAdHiddenEvent.invoke(was.unit);
    });
}

std::optional<MediationSdk::Showing> MediationSdk::showing() const { return showing_; }

void MediationSdk::CreateBanner(const std::string& unit, BannerPosition position) {
    banners_[unit].position = position;
}

void MediationSdk::SetBannerExtraParameter(const std::string& unit, const std::string& key,
                                           const std::string& value) {
    banners_[unit].extras[key] = value;
}

void MediationSdk::SetBannerBackgroundColor(const std::string& unit, engine::Color colour) {
    banners_[unit].background = colour;
    if (bannerView_) bannerView_->refresh();
}

void MediationSdk::ShowBanner(const std::string& unit) {
    auto it = banners_.find(unit);
    if (it == banners_.end()) {
        engine_.log().warning("Ad SDK: ShowBanner before CreateBanner for unit " + unit);
        return;
    }
    it->second.shown = true;
    if (!bannerView_) bannerView_ = std::make_unique<BannerView>(*this, engine_);
    bannerView_->refresh();
    keepOnTop();
}

void MediationSdk::HideBanner(const std::string& unit) {
    // Another unit still marked shown takes the strip at the refresh.
    if (auto it = banners_.find(unit); it != banners_.end()) it->second.shown = false;
    if (bannerView_) bannerView_->refresh();
}

bool MediationSdk::anyBannerShown() const {
    return std::any_of(banners_.begin(), banners_.end(), [](const auto& b) { return b.second.shown; });
}

// Only tick runs timers, so a delay of 0 still waits for the next tick. A delay of 0.5 seconds is
// due 500,000 µs from now, and timerOrder_ settles ties in the order of starting.
void MediationSdk::after(double seconds, std::function<void()> fn) {
    timers_.push_back(
        {engine_.presentationUs() + engine::secondsToUs(seconds), timerOrder_++, std::move(fn)});
}

void MediationSdk::post(std::function<void()> fn) { engine_.mainThread().post(this, std::move(fn)); }

bool MediationSdk::draw(double chance) {
    if (chance >= 1) return true;
    if (chance <= 0) return false;
    return std::uniform_real_distribution<double>(0, 1)(rng_) < chance;
}

void MediationSdk::tick(int64_t deltaUs) {
    // Timers that are due, earliest first; those they start wait for a later frame.
    const int64_t now = engine_.presentationUs();
    // Moved out before any runs: a callback that calls after would otherwise change timers_ during
    // the walk.
    std::vector<Timer> due;
    for (auto it = timers_.begin(); it != timers_.end();)
        if (it->dueUs <= now) {
            due.push_back(std::move(*it));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
        return a.dueUs != b.dueUs ? a.dueUs < b.dueUs : a.order < b.order;
    });
    for (auto& t : due) t.fn();

    if (showing_ && showing_->kind == AdKind::Rewarded && !rewardGiven_) {
        // Clamped so the test for 0 is met: 10,000 µs left less a frame of 16,667 gives 0, not
        // -6,667.
        countdownUs_ = std::max<int64_t>(0, countdownUs_ - deltaUs);
        overlay_->setCountdown(countdownUs_);
        if (countdownUs_ == 0) {
            rewardGiven_ = true;
            // Queued while the ad is up, so it reaches the game in its first frame after the close,
            // ahead of the hidden event.
            post([this, unit = showing_->unit] {
                Rewarded.OnAdReceivedRewardEvent.invoke(unit, Reward{"coins", 1});
            });
        }
    }
    if (debugger_ && debugger_->shown()) debugger_->refresh();
    keepOnTop();
}

// With the game's pause root set, opening the debugger remembers it in underModal_; an ad on top
// finds a root of ours and leaves the memory alone; closing the ad returns to the debugger, and
// closing that restores the pause root and forgets it.
void MediationSdk::refreshModal() {
    engine::Node* modal = nullptr;
    if (debugger_ && debugger_->shown()) modal = debugger_->root();
    if (showing_ && overlay_) modal = overlay_->root();
    engine::Node* current = engine_.modalRoot();
    const bool ours =
        current && ((debugger_ && current == debugger_->root()) || (overlay_ && current == overlay_->root()));
    // A modal root of the game's (its pause screen) is covered, not cleared, and comes back after.
    if (current && !ours) underModal_ = current;
    if (modal)
        engine_.setModalRoot(modal);
    else if (ours)
        engine_.setModalRoot(underModal_.get());
    if (!modal) underModal_.reset();
    keepOnTop();
}

// Called from tick on each frame because a root the game adds later would lie above these.
void MediationSdk::keepOnTop() {
    // Drawn over the game, in this order: banner, debugger, full-screen ad.
    const auto& roots = engine_.scene().roots();
    engine::Node* order[] = {bannerView_ ? bannerView_->root() : nullptr,
                             debugger_ ? debugger_->root() : nullptr, overlay_ ? overlay_->root() : nullptr};
    size_t want = 0;
    for (auto* n : order) want += n != nullptr;
    bool inPlace = roots.size() >= want;
    // With 5 roots and two views, want is 2 and the check starts at root 3; min keeps the
    // subtraction from wrapping when there are fewer roots than views.
    for (size_t i = 0, k = roots.size() - std::min(roots.size(), want); inPlace && i < 3; ++i)
        if (order[i]) inPlace = roots[k++] == order[i];
    if (inPlace) return;
    for (auto* n : order)
        if (n) n->setAsLastSibling();
}

}  // namespace adsdk
