#pragma once
#include <cstdint>

#include "engine/scene/object.h"

namespace engine {

class Collider;
class Engine;
class Fields;
class Node;

/// Base of everything that lives on a node. A component opts into the per-frame and per-physics-step
/// calls by the hook flags it passes to the constructor, so idle components cost nothing per frame.
class alignas(64) Component : public Object {
public:
    enum Hooks : uint32_t { None = 0, Update = 1, FixedUpdate = 2 };

    Node& node() const { return *node_; }
    Engine& engine() const;
    /// Enabled and on a node that is active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    uint32_t hooks() const { return hooks_; }

    /// Reads the component's authored fields from a template; errors name the file and field.
    virtual void load(const Fields&) {}
    /// Runs once when the component is added (after the whole tree for templates).
    virtual void awake() {}
    /// Once per frame, with the frame's game-time delta in seconds (Update hook).
    virtual void update(float) {}
    /// Once per physics step, with the step in seconds (FixedUpdate hook).
    virtual void fixedUpdate(float) {}
    /// A collider entered a trigger on this component's node (delivered after the detection pass).
    virtual void onTriggerEnter(Collider&) {}
    /// The node became active (or inactive) in the hierarchy.
    virtual void onEnable() {}
    virtual void onDisable() {}
    /// The component is being destroyed (its node still exists).
    virtual void onDestroy() {}

protected:
    explicit Component(uint32_t hooks = None) : hooks_(hooks) {}
    /// A component with nothing to do for now (an armature that plays nothing) rests: update()
    /// is not called while it does, so a crowd of idle ones costs nothing per frame.
    void setResting(bool r) {
        if (r == resting_) return;
        resting_ = r;
        refreshLive();
    }
    /// For an update() that most frames only adds the frame's delta to a time (an animation's
    /// clock): the scene keeps that time beside its update pass and adds the delta there itself
    /// while the sum stays below `until`, calling update() only for a frame whose sum would not,
    /// so a crowd of such clocks costs the pass no visit to the components. update() must then do
    /// its whole work from clockTime() (and set the clock again); while time + dt < until it would
    /// have done nothing but add dt. Until set, and after attaching, update() runs every frame.
    void setClock(float time, float until);
    float clockTime() const;
    /// Called when added to a node, before awake; systems register the component here.
    virtual void attached() {}
    /// Called when marked destroyed; systems unregister the component here.
    virtual void detached() {}

private:
    friend class Node;
    friend class Scene;
    friend class Scheduler;
    static constexpr uint32_t kNoSlot = UINT32_MAX;
    // Writes whether update()/fixedUpdate() are due (awake, enabled, not destroyed, its node active
    // in the hierarchy) into the scene's lists beside this component, so a frame's pass reads a
    // flag per component instead of the component and its node. Called whenever one of those
    // changes.
    void refreshLive();
    Node* node_ = nullptr;
    uint32_t updateSlot_ = kNoSlot, fixedSlot_ = kNoSlot;  // places in the scene's lists
    uint32_t hooks_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool resting_ = false;
    int routines_ = 0;  // routines and delayed calls owned, so deactivation can skip the scheduler
    float clock_ = 0;   // the clock's time while the component has no place in the update pass
};

}  // namespace engine
