#include "engine/ui/armature.h"

#include "engine/core/asset_error.h"
#include "engine/engine.h"
#include "engine/render/armature.h"
#include "engine/resources/fields.h"
#include "engine/resources/resources.h"

namespace engine {

void Armature::load(const Fields& f) {
    Resources& res = engine().resources();
    const std::string path = f.string("data");
    data_ = res.parsedArmature(path);
    // Built hidden (a piece of a screen not shown yet), it reads its file when it first shows, and a
    // broken one is reported then, naming the same field.
    const bool wait = !data_ && res.buildingHidden();
    if (!data_ && !wait) data_ = res.armature(path, f, "data");
    flip_ = f.boolean("flip", false);
    if (wait) {
        waiting_ = std::make_unique<Waiting>(Waiting{path, res.askerOf(f, "data"), {}});
        if (!f.has("animation")) return;
        waiting_->animationField = f.file() + ": field '" + f.fieldName("animation") + "'";
        animation_ = f.string("animation");
        duration_ = 1;
        remaining_ = 0;
        playing_ = true;
        setClock(0, duration_);
        setResting(false);
        return;
    }
    if (f.has("animation")) {
        const auto name = f.string("animation");
        if (armatureDuration(*data_, name) < 0)
            f.fail("animation", "the armature has no animation '" + name + "'");
        play(name, 0);
    }
}

void Armature::readData() {
    if (!waiting_) return;
    const auto data = engine().resources().armature(waiting_->path, waiting_->asker);
    if (!waiting_->animationField.empty()) {
        const float d = armatureDuration(*data, animation_);
        if (d < 0)
            throw AssetError(waiting_->animationField + ": the armature has no animation '" + animation_ +
                             "'");
        duration_ = d > 0 ? d : 1;
        setClock(clockTime(), duration_);  // the pass counts up to the new cycle's end
    }
    data_ = data;
    waiting_.reset();
}

void Armature::onEnable() { readData(); }

void Armature::play(const std::string& animation, int repeatCount) {
    readData();
    const float d = data_ ? armatureDuration(*data_, animation) : -1;
    if (d < 0) {
        engine().log().warning("armature '" + node().name() + "' has no animation '" + animation + "'");
        stop();
        return;
    }
    animation_ = animation;
    duration_ = d > 0 ? d : 1;
    remaining_ = repeatCount < 0 ? 0 : repeatCount;
    playing_ = true;
    setClock(0, duration_);
    setResting(false);
}

// The scene counts the time until a frame's time reaches the cycle's end (setClock); that frame
// comes here.
void Armature::update(float dt) {
    if (!playing_) return;
    float time = clockTime() + dt;
    while (time >= duration_) {
        if (remaining_ > 0 && --remaining_ == 0) {
            stop();
            setClock(0, duration_);
            return;
        }
        time -= duration_;
    }
    setClock(time, duration_);
}

}  // namespace engine
