#pragma once
// A simulated ad-mediation SDK, shaped like the ones phones carry: initialisation with an SDK key,
// loads and shows by ad unit id, a bottom banner, a mediation debugger, and global event streams
// per ad kind. It knows nothing of the game's waterfalls. Its events are queued on the engine's
// main-thread queue and so always arrive in a later frame than the call that caused them. Its delays
// run on the presentation clock (they finish while the game's time scale is 0), and its draws come
// from a generator of its own, so they never shift the game's shared random sequence.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ads/sdk/knobs.h"
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/ui/signal.h"

namespace engine {
class Engine;
}

namespace adsdk {

/// The reward an ad grants (the ad unit's authored label and amount).
struct Reward {
    std::string Label;
    int Amount = 0;
};

// Error codes the events carry.
inline constexpr int kErrorNoFill = 204;
inline constexpr int kErrorNotInitialized = -5601;
inline constexpr int kErrorNotReady = -24;
inline constexpr int kErrorDisplayFailed = -4205;

struct RewardedEvents {
    engine::Signal<std::string> OnAdLoadedEvent;
    engine::Signal<std::string, int> OnAdLoadFailedEvent;
    engine::Signal<std::string, int> OnAdDisplayFailedEvent;
    engine::Signal<std::string> OnAdHiddenEvent;
    engine::Signal<std::string, Reward> OnAdReceivedRewardEvent;
};

struct InterstitialEvents {
    engine::Signal<std::string> OnAdLoadedEvent;
    engine::Signal<std::string, int> OnAdLoadFailedEvent;
    engine::Signal<std::string, int> OnAdDisplayFailedEvent;
    engine::Signal<std::string> OnAdHiddenEvent;
};

enum class AdKind { Rewarded, Interstitial };
const char* kindName(AdKind k);  // "rewarded", "interstitial"

enum class BannerPosition { TopCenter, BottomCenter };

/// One table of the mediation debugger, supplied by the app (its ad units and their states).
struct DebugTable {
    std::string title;
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

class AdOverlay;
class BannerView;
class DebuggerView;

class MediationSdk {
public:
    /// `seed` seeds the SDK's own generator.
    MediationSdk(engine::Engine& engine, uint32_t seed);
    ~MediationSdk();
    MediationSdk(const MediationSdk&) = delete;
    MediationSdk& operator=(const MediationSdk&) = delete;

    // Initialisation.
    engine::Signal<> OnSdkInitializedEvent;
    /// The key issued for the app: 86 characters of letters, digits, '_' and '-'.
    void SetSdkKey(const std::string& key);
    /// Initialises after the init-seconds knob; with no valid key it logs one line and never does.
    void InitializeSdk();
    bool IsInitialized() const { return initialized_; }

    // The mediation debugger: a full-screen tool screen that pauses the game until closed.
    void ShowMediationDebugger();
    void CloseMediationDebugger();
    bool DebuggerShowing() const;
    /// What the debugger lists beside the SDK's own state (called while it is shown).
    void SetDebuggerSource(std::function<std::vector<DebugTable>()> source) {
        debugSource_ = std::move(source);
    }

    // Rewarded ads and interstitials, by unit id.
    RewardedEvents Rewarded;
    InterstitialEvents Interstitial;
    void LoadRewardedAd(const std::string& unit) { load(AdKind::Rewarded, unit); }
    bool IsRewardedAdReady(const std::string& unit) const { return ready(AdKind::Rewarded, unit); }
    void ShowRewardedAd(const std::string& unit) { show(AdKind::Rewarded, unit); }
    void LoadInterstitial(const std::string& unit) { load(AdKind::Interstitial, unit); }
    bool IsInterstitialReady(const std::string& unit) const { return ready(AdKind::Interstitial, unit); }
    void ShowInterstitial(const std::string& unit) { show(AdKind::Interstitial, unit); }

    // The banner: one view per unit, drawn above the game; it shows once ShowBanner is called.
    void CreateBanner(const std::string& unit, BannerPosition position);
    void SetBannerExtraParameter(const std::string& unit, const std::string& key, const std::string& value);
    void SetBannerBackgroundColor(const std::string& unit, engine::Color colour);
    void ShowBanner(const std::string& unit);
    void HideBanner(const std::string& unit);

    Knobs& knobs() { return knobs_; }
    const Knobs& knobs() const { return knobs_; }

    // What tools and tests read.
    struct Showing {
        AdKind kind;
        std::string unit;
    };
    std::optional<Showing> showing() const;
    /// Seconds left on the shown rewarded ad's countdown.
    double countdownLeft() const { return countdownUs_ * 1e-6; }
    /// Closes the shown ad as the close button does.
    void closeShowing();
    struct BannerState {
        BannerPosition position = BannerPosition::BottomCenter;
        std::map<std::string, std::string> extras;
        engine::Color background{0.08f, 0.08f, 0.1f, 1};
        bool shown = false;
    };
    const std::map<std::string, BannerState>& banners() const { return banners_; }
    bool anyBannerShown() const;
    /// Delays not yet over (initialisation and loads in flight).
    size_t pendingTimers() const { return timers_.size(); }

private:
    friend class AdOverlay;
    friend class DebuggerView;
    void load(AdKind kind, const std::string& unit);
    bool ready(AdKind kind, const std::string& unit) const;
    void show(AdKind kind, const std::string& unit);
    void tick(int64_t deltaUs);
    void after(double seconds, std::function<void()> fn);
    void post(std::function<void()> fn);
    bool draw(double chance);
    void refreshModal();
    void keepOnTop();

    engine::Engine& engine_;
    std::mt19937 rng_;
    Knobs knobs_;
    std::string key_;
    bool initializing_ = false, initialized_ = false;
    std::map<std::pair<AdKind, std::string>, bool> ready_;    // loaded and not yet shown
    std::map<std::pair<AdKind, std::string>, bool> loading_;  // a load in flight
    struct Timer {
        int64_t dueUs;
        uint64_t order;
        std::function<void()> fn;
    };
    std::vector<Timer> timers_;
    uint64_t timerOrder_ = 0;
    std::optional<Showing> showing_;
    int64_t countdownUs_ = 0;
    bool rewardGiven_ = false;
    std::map<std::string, BannerState> banners_;
    std::function<std::vector<DebugTable>()> debugSource_;
    std::unique_ptr<AdOverlay> overlay_;
    std::unique_ptr<BannerView> bannerView_;
    std::unique_ptr<DebuggerView> debugger_;
    // The game's own modal root (its pause) that the SDK's overlays covered; given back when they go.
    engine::Ref<engine::Node> underModal_;
};

}  // namespace adsdk
