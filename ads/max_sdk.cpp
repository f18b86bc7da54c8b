/*
 * Keeps one shared SDK instance in a static slot, filled on first use with the engine's seed and
 * the settings' ad simulation. The singleton reset empties the slot, so the next call builds a new
 * instance.
 */
#include "ads/max_sdk.h"

#include "ads/settings.h"
#include "engine/engine.h"
#include "shell/game_context.h"

namespace quorl {

namespace {
std::shared_ptr<adsdk::MediationSdk>& slot() {
    static std::shared_ptr<adsdk::MediationSdk> sdk;
    return sdk;
}
}  // namespace

std::shared_ptr<adsdk::MediationSdk> MaxSdkShared() {
    auto& s = slot();
    if (!s) {
        s = std::make_shared<adsdk::MediationSdk>(eng(), eng().config().seed);
        GameSettings().adSim.applyTo(s->knobs());
        onSingletonReset([] { slot().reset(); });
    }
    return s;
}

adsdk::MediationSdk& MaxSdk() { return *MaxSdkShared(); }

bool MaxSdkExists() { return slot() != nullptr; }

}  // namespace quorl
