#include "engine/ui/armature.h"

#include "engine/engine.h"
#include "engine/render/armature.h"
#include "engine/resources/fields.h"

namespace engine {

void Armature::load(const Fields& f) {
    data_ = engine().resources().armature(f.string("data"), f, "data");
    flip_ = f.boolean("flip", false);
    if (f.has("animation")) {
        const auto name = f.string("animation");
        if (armatureDuration(*data_, name) < 0)
            f.fail("animation", "the armature has no animation '" + name + "'");
        play(name, 0);
    }
}

void Armature::play(const std::string& animation, int repeatCount) {
    const float d = data_ ? armatureDuration(*data_, animation) : -1;
    if (d < 0) {
        engine().log().warning("armature '" + node().name() + "' has no animation '" + animation + "'");
        stop();
        return;
    }
    animation_ = animation;
    duration_ = d > 0 ? d : 1;
    time_ = 0;
    remaining_ = repeatCount < 0 ? 0 : repeatCount;
    playing_ = true;
    setResting(false);
}

void Armature::update(float dt) {
    if (!playing_) return;
    time_ += dt;
    while (time_ >= duration_) {
        if (remaining_ > 0 && --remaining_ == 0) {
            stop();
            time_ = 0;
            return;
        }
        time_ -= duration_;
    }
}

}  // namespace engine
