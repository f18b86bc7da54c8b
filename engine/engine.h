#pragma once
// One frame, in order (Engine::frame). While the engine is suspended (the window lost focus or was
// minimised: the game sits in the background as a phone app does) a frame runs none of these steps:
// no clock advances (presentation, real or game time), so routines waiting in real time are held
// too and have the rest of their wait to go on return; the main-thread queue keeps what is posted
// until then; every playing sound is paused.
//   0. the presentation clock advances by the frame's real time and the presentation tickers run
//      (a platform service's timers), whether or not the game is paused;
//   1. input is latched and UI presses and clicks are dispatched. While a modal root is up (a
//      full-screen overlay of a platform service) the game is paused: input goes to that subtree only
//      (a key that went down clicks the subtree's button bound to it, Button::key), deferred
//      destroys are freed, and the frame ends here; no later step runs and neither clock the game
//      reads advances;
//   1b. where worker jobs run on the main thread (the browser), those started before this frame
//      run; then the main-thread queue (mainThread()): the events and continuations other threads
//      and the platform services posted since the last drain (service events, task continuations)
//      run, in posting order;
//   2. game time advances by real time × time scale;
//   3. fixed steps of 0.02 s: component fixedUpdate (movement), trigger detection, then the
//      enter notifications, delivered after the detection pass;
//   4. per-frame component updates;
//   5. routines and delayed calls that are due;
//   6. tweens;
//   6b. audio advances by the frame's real time (finished clips end, a loopback device mixes);
//   7. deferred destroys are freed;
//   8. layout groups arrange their children;
//   9. programs the platform launched (a web address) that have ended are reaped.
// Drawing is the presenter's, after the frame.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/platform/platform.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/store/key_value_store.h"
#include "engine/tasks/main_thread_queue.h"
#include "engine/tasks/workers.h"
#include "engine/time/scheduler.h"
#include "engine/time/time.h"
#include "engine/time/tween.h"
#include "engine/ui/input.h"
#include "engine/ui/pointer.h"

namespace engine {

class VerticalLayoutGroup;

struct EngineConfig {
    std::filesystem::path assets;
    /// The store file; empty keeps the store in memory.
    std::filesystem::path storeFile;
    int screenWidth = 720, screenHeight = 1280;
    uint32_t seed = 5489u;
    std::string language = "English";
    bool developmentBuild = false;
    Audio::Mode audio = Audio::Mode::Recording;
    bool quietLog = false;
};

/// Draws the scene somewhere (a window, or an off-screen surface for screenshots).
class Presenter {
public:
    virtual ~Presenter() = default;
    virtual void draw(const Scene& scene) = 0;
    /// Draws the current scene and writes it as a PNG; throws AssetError naming the file on failure.
    virtual void saveScreenshot(const Scene& scene, const std::filesystem::path& file) = 0;
};

/// The engine context: every system the game stands on, built and torn down as one, so a test can
/// run a whole engine in one process and start clean every time.
class Engine {
public:
    explicit Engine(const EngineConfig& config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Log& log() { return log_; }
    Random& random() { return random_; }
    Time& time() { return time_; }
    Scheduler& routines() { return scheduler_; }
    TweenSystem& tweens() { return tweens_; }
    Physics& physics() { return physics_; }
    Input& input() { return input_; }
    Platform& platform() { return platform_; }
    ComponentRegistry& registry() { return registry_; }
    Audio& audio() { return *audio_; }
    KeyValueStore& store() { return store_; }
    Scene& scene() { return *scene_; }
    Resources& resources() { return *resources_; }
    /// Work posted here from any thread runs on the main thread at step 1b of the next frame.
    MainThreadQueue& mainThread() { return mainThread_; }
    /// The worker threads; all are stopped and joined before the engine goes away.
    Workers& workers() { return workers_; }
    const EngineConfig& config() const { return config_; }

    /// Runs one frame that took `realDeltaUs` of real time.
    void frame(int64_t realDeltaUs);

    /// Real time as frames have passed it, paused or not (the driver's wait and frames advance it).
    int64_t presentationUs() const { return presentationUs_; }
    /// Called at step 0 of every frame with the frame's real time in µs, until removed by `key`.
    void addPresentationTicker(const void* key, std::function<void(int64_t)> tick);
    void removePresentationTicker(const void* key);
    /// Suspends everything (see the frame order above) until called with false, when every sound
    /// that was paused plays on from where it stopped. Nothing but the window calls it.
    void setSuspended(bool on);
    bool suspended() const { return suspended_; }
    /// A screen that shows nothing moving per frame holds still frames while it is up (keyed by
    /// itself); the window then draws at most 30 frames a second. Moving screens hold nothing.
    void holdStillFrames(const void* key, bool on);
    bool stillFrames() const { return !stillHolders_.empty(); }
    /// Pauses the game and routes all input to `root`'s subtree until cleared (nullptr).
    void setModalRoot(Node* root) { modal_ = root; }
    Node* modalRoot() const { return modal_.get(); }

    void addLayout(VerticalLayoutGroup& g) { layouts_.push_back(&g); }
    void removeLayout(VerticalLayoutGroup& g);
    /// Called by the scene as objects are destroyed: their routines, calls and tweens end with them.
    void forgetOwner(Component& c);
    void forgetNode(Node& n);

private:
    EngineConfig config_;
    Log log_;
    Random random_;
    Time time_;
    Scheduler scheduler_{time_};
    TweenSystem tweens_{time_};
    Physics physics_;
    Input input_;
    PointerDispatcher pointer_;
    Platform platform_;
    ComponentRegistry registry_;
    std::unique_ptr<Audio> audio_;
    KeyValueStore store_;
    std::vector<VerticalLayoutGroup*> layouts_;
    int64_t presentationUs_ = 0;
    struct Ticker {
        const void* key;
        std::function<void(int64_t)> tick;
    };
    std::vector<std::unique_ptr<Ticker>> tickers_;  // stay put while one runs and others are added
    int ticking_ = 0;
    bool suspended_ = false;
    std::vector<const void*> stillHolders_;
    Ref<Node> modal_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Resources> resources_;
    // Last, so the workers (which may post to the queue and log) are joined first.
    MainThreadQueue mainThread_;
    Workers workers_;
};

}  // namespace engine
