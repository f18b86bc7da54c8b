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
    audio_ = std::make_unique<Audio>(config.audio, log_);
    platform_.setScreenSize(config.screenWidth, config.screenHeight);
    platform_.setLanguageName(config.language);
    platform_.setDevelopmentBuild(config.developmentBuild);
    registerEngineComponents(registry_);
    scene_ = std::make_unique<Scene>(*this);
    resources_ = std::make_unique<Resources>(config.assets, *scene_, registry_);
}

Engine::~Engine() {
    workers_.stopAll();
    mainThread_.clear();
    resources_.reset();
    scene_.reset();
}

void Engine::removeLayout(VerticalLayoutGroup& g) { std::erase(layouts_, &g); }

void Engine::forgetOwner(Component& c) {
    scheduler_.stopAll(c);
    tweens_.killAll(c);
}

void Engine::forgetNode(Node& n) { tweens_.killAll(n); }

void Engine::frame(int64_t realDeltaUs) {
    input_.beginFrame();
    if (input_.pressedThisFrame()) pointer_.press(*scene_, platform_.screenToWorld(input_.pressPosition()));
    if (input_.releasedThisFrame())
        pointer_.release(*scene_, platform_.screenToWorld(input_.releasePosition()));

    const int steps = time_.beginFrame(realDeltaUs);
    for (int i = 0; i < steps; ++i) {
        scene_->runFixedUpdates(Time::fixedDeltaTime());
        physics_.step();
    }
    scene_->runUpdates(time_.deltaTime());
    scheduler_.tick();
    mainThread_.drain();
    tweens_.tick();
    audio_->advance(double(realDeltaUs) * 1e-6);
    scene_->flushDestroyed();
    for (auto* g : layouts_)
        if (g->isActiveAndEnabled()) g->arrange();
    platform_.reapLaunched();
}

}  // namespace engine
