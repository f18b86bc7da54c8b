/*
 * Wires the engine's systems together and drives them from one per-frame call. Real time feeds the
 * presentation clock and audio directly, but reaches the game through time_, which decides how
 * many fixed steps run. Suspension and a modal root each cut the frame short at a different point.
 * Objects being destroyed are unhooked here from the scheduler and tweens, so teardown must
 * destroy the scene while those still exist.
 */
#include "engine/engine.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/ui/armature.h"
#include "engine/ui/widgets.h"

namespace engine {

namespace {
KeyValueStore openStore(const std::filesystem::path& file) {
    return file.empty() ? KeyValueStore::inMemory() : KeyValueStore(file);
}

void registerEngineComponents(ComponentRegistry& r) {
    r.add<Canvas>("Canvas");
    r.add<Camera>("Camera");
    r.add<CanvasGroup>("CanvasGroup");
    r.add<RectMask>("RectMask");
    r.add<Image>("Image");
    r.add<RawImage>("RawImage");
    r.add<Text>("Text");
    r.add<Button>("Button");
    r.add<Toggle>("Toggle");
    r.add<ToggleGroup>("ToggleGroup");
    r.add<Slider>("Slider");
    r.add<VerticalLayoutGroup>("VerticalLayout");
    r.add<Armature>("Armature");
    r.add<Collider>("Collider");
    r.add<Rigidbody>("Rigidbody");
    r.add<AudioSource>("AudioSource");
    r.add<AudioListener>("AudioListener");
}
}  // namespace

Engine::Engine(const EngineConfig& config)
    : config_(config), random_(config.seed), store_(openStore(config.storeFile)) {
    log_.setQuiet(config.quietLog);
    // Made here rather than in the initialiser list, so the log's quiet setting is in place before
    // audio receives it.
    audio_ = std::make_unique<Audio>(config.audio, log_);
    platform_.setScreenSize(config.screenWidth, config.screenHeight);
    platform_.setLanguageName(config.language);
    platform_.setDevelopmentBuild(config.developmentBuild);
    registerEngineComponents(registry_);
    scene_ = std::make_unique<Scene>(*this);
    resources_ = std::make_unique<Resources>(config.assets, *scene_, registry_);
}

Engine::~Engine() {
    // Workers stop first because they may still post to the queue; what is left there is dropped
    // before the scene goes.
    workers_.stopAll();
    mainThread_.clear();
    resources_.reset();
    scene_.reset();
}

void Engine::removeLayout(VerticalLayoutGroup& g) { std::erase(layouts_, &g); }

void Engine::forgetOwner(Component& c) {
    scheduler_.stopAll(c);
    tweens_.killAll(c);
    // A still-frame hold keyed by this component's address ends with it.
    std::erase(stillHolders_, &c);
}

void Engine::forgetNode(Node& n) { tweens_.killAll(n); }

void Engine::addPresentationTicker(const void* key, std::function<void(int64_t)> tick) {
    tickers_.push_back(std::make_unique<Ticker>(Ticker{key, std::move(tick)}));
}

void Engine::removePresentationTicker(const void* key) {
    for (auto& t : tickers_)
        if (t->key == key) t->key = nullptr;  // freed once no ticker is running
    // During a tick the entry keeps its slot, so the index and count in frame() stay valid and a
    // running callback is not destroyed.
    if (!ticking_) std::erase_if(tickers_, [](const auto& t) { return !t->key; });
}

void Engine::holdStillFrames(const void* key, bool on) {
    // Erasing first makes repeated holds count once, so a single release ends them.
    std::erase(stillHolders_, key);
    if (on) stillHolders_.push_back(key);
}

void Engine::setSuspended(bool on) {
    if (on == suspended_) return;
    suspended_ = on;
    on ? audio_->suspend() : audio_->resume();
    log_.info(on ? "engine: suspended in the background" : "engine: resumed");
}

void Engine::frame(int64_t realDeltaUs) {
    if (suspended_) {
        platform_.reapLaunched();
        return;
    }
    const int64_t presentDelta = std::max<int64_t>(realDeltaUs, 0);
    presentationUs_ += presentDelta;
    // A ticker may remove itself or add another: those added run from the next frame on.
    ++ticking_;
    for (size_t i = 0, n = tickers_.size(); i < n; ++i)
        if (Ticker& t = *tickers_[i]; t.key) t.tick(presentDelta);
    // A count, not a flag: should a ticker call frame() again, the inner pass leaves the sweep to
    // the outer loop.
    if (--ticking_ == 0) std::erase_if(tickers_, [](const auto& t) { return !t->key; });

    input_.beginFrame();
    // Looked up after the tickers, so a modal root set by one takes input this same frame.
    if (Node* modal = modal_.get()) {
        if (input_.pressedThisFrame())
            pointer_.press(*modal, platform_.screenToWorld(input_.pressPosition()));
        if (input_.releasedThisFrame())
            pointer_.release(*modal, platform_.screenToWorld(input_.releasePosition()));
        pointer_.keys(*modal, input_);
        scene_->flushDestroyed();
        platform_.reapLaunched();
        return;
    }
    if (input_.pressedThisFrame()) pointer_.press(*scene_, platform_.screenToWorld(input_.pressPosition()));
    if (input_.releasedThisFrame())
        pointer_.release(*scene_, platform_.screenToWorld(input_.releasePosition()));

    workers_.runQueued();
    mainThread_.drain();

    const int steps = time_.beginFrame(realDeltaUs);
    for (int i = 0; i < steps; ++i) {
        // Movement comes before detection, so a step tests the positions it has just produced.
        scene_->runFixedUpdates(Time::fixedDeltaTime());
        physics_.step();
    }
    scene_->runUpdates(time_.deltaTime());
    scheduler_.tick();
    tweens_.tick();
    // Real time in seconds, whatever the time scale: 20000 µs becomes 0.02.
    audio_->advance(double(realDeltaUs) * 1e-6);
    scene_->flushDestroyed();
    for (auto* g : layouts_)
        if (g->isActiveAndEnabled()) g->arrange();
    platform_.reapLaunched();
}

}  // namespace engine
