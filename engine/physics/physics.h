#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

/// A 2D trigger shape on a node, with a tag the listener reads. Its size follows the node's world scale.
class Collider : public Component {
public:
    enum class Shape { Circle, Box };
    Shape shape = Shape::Circle;
    float radius = 50;
    Vec2 size{100, 100};
    Vec2 offset{0, 0};
    std::string tag;

    void load(const Fields& f) override;
    /// The collider in world units now: its centre, and its radius or box size.
    struct Placed {
        Shape shape;
        Vec2 center;
        float radius;
        Vec2 size;
    };
    Placed placed() const;
    /// True when this collider and `other` overlap now.
    bool overlaps(const Collider& other) const;
    static bool overlap(const Placed& a, const Placed& b);
    /// Going inactive forgets what it overlapped, so it enters afresh once active again.
    void onDisable() override;

protected:
    void attached() override;
    void detached() override;
};

/// Marks the node whose colliders (on it or below it) listen for trigger enters.
class Rigidbody : public Component {
public:
    /// Moves the node to a world position (during a physics step).
    void movePosition(Vec2 p);
};

/// Finds trigger enters once per physics step: every collider under a Rigidbody is tested against
/// every other active collider; an overlap that was not there in the previous step is delivered
/// once, to the components of the listening collider's node, after the whole detection pass.
/// Colliders on inactive nodes take no part, so a reactivated node enters afresh.
class Physics {
public:
    void add(Collider& c);
    void remove(Collider& c);
    /// Forgets the overlaps `c` had in the last step (it went inactive).
    void forgetOverlaps(const Collider& c);
    void step();
    size_t colliderCount() const { return colliders_.size(); }

private:
    struct Pair {
        Collider* listener;
        ObjectId listenerId;
        Collider* other;
        ObjectId otherId;
        uint64_t key() const { return (uint64_t(listenerId.slot) << 32) | otherId.slot; }
    };
    struct Active {
        Collider* collider;
        const Node* body;  // the Rigidbody node it hangs under, or nullptr
        Collider::Placed placed;
    };
    std::vector<Collider*> colliders_;
    std::vector<Active> active_;
    std::vector<Pair> previous_, current_, entered_;
};

}  // namespace engine
