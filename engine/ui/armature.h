#pragma once
#include <memory>
#include <string>

#include "engine/scene/component.h"

namespace engine {

struct ArmatureData;

/// Plays a named animation of procedural armature data, in game time. While no animation plays
/// it draws nothing. A repeat count of 0 plays endlessly; n plays n cycles and stops. Built inside
/// a node that starts hidden, it reads its data when it is first shown or played (until then
/// data() is null); a missing or broken file, or an animation it lacks, is reported then.
class Armature : public Component {
public:
    Armature() : Component(Update) { setResting(true); }
    const std::shared_ptr<const ArmatureData>& data() const { return data_; }
    void setData(std::shared_ptr<const ArmatureData> d) {
        data_ = std::move(d);
        waiting_.reset();
    }

    /// Plays `animation` from its start; logs a warning and plays nothing if the data lacks it.
    void play(const std::string& animation, int repeatCount);
    void stop() {
        playing_ = false;
        setResting(true);
    }
    bool playing() const { return playing_; }
    const std::string& animation() const { return animation_; }
    /// Seconds into the current cycle.
    float time() const { return clockTime(); }

    bool flipX() const { return flip_; }
    void setFlipX(bool f) { flip_ = f; }

    void load(const Fields& f) override;
    void update(float dt) override;
    void onEnable() override;

private:
    /// Reads the data of an armature built hidden, if it waits for it.
    void readData();
    struct Waiting {
        std::string path, asker;
        std::string animationField;  // "FILE: field 'NAME'" when the template names an animation
    };
    std::unique_ptr<Waiting> waiting_;
    std::shared_ptr<const ArmatureData> data_;
    std::string animation_;
    float duration_ = 1;
    int remaining_ = 0;  // cycles left; 0 = endless
    bool playing_ = false;
    bool flip_ = false;
};

}  // namespace engine
