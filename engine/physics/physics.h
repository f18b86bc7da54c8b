#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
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

private:
    friend class Physics;
    // The physics' bookkeeping: the step it was last seen active in and its place among that
    // step's colliders, and how often its overlaps were forgotten (going inactive), so a step can
    // tell what it held in the last one.
    uint64_t seenStep_ = 0;
    uint32_t seenIndex_ = 0;
    uint32_t forgets_ = 0;
    // The body it hangs under, as found while neither the hierarchy nor the bodies changed.
    const Node* body_ = nullptr;
    uint64_t bodyHierarchy_ = 0, bodyBodies_ = 0;
    // Whether its node holds a component that may hear an enter, as found while the node's
    // components did not change.
    uint32_t hearsComponents_ = 0;
    bool hears_ = false;
};

/// Marks the node whose colliders (on it or below it) listen for trigger enters.
class Rigidbody : public Component {
public:
    /// Moves the node to a world position (during a physics step).
    void movePosition(Vec2 p);

protected:
    void attached() override;
    void detached() override;
};

class BroadPhase;

/// Finds trigger enters once per physics step: every collider under a Rigidbody is tested against
/// every other active collider of another body; an overlap that was not there in the previous step
/// is delivered once, to the components of the listening collider's node, after the whole detection
/// pass, in the order of the two colliders' object slots (the listener's first). Colliders on
/// inactive nodes take no part, so a reactivated node enters afresh.
///
/// The cost grows with the colliders, not their pairs: a few listeners (the player among a crowd)
/// are each tested against every collider, more of them through a broad phase that picks the
/// colliders near each, and a listener whose node holds nothing but colliders and rigid bodies
/// (nothing there could hear an enter) is not tested at all. Should such a node gain a component later, what its
/// collider overlapped in the previous step is worked out then, so that overlap is no enter, as if
/// it had been followed all along.
class Physics {
public:
    Physics();
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    void add(Collider& c);
    void remove(Collider& c);
    /// Forgets the overlaps `c` had in the last step (it went inactive).
    void forgetOverlaps(Collider& c);
    /// A Rigidbody on `n` came or went (so a step finds bodies without searching components).
    void addBody(const Node& n) {
        ++bodies_[&n];
        ++bodiesRevision_;
    }
    void removeBody(const Node& n);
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
        ObjectId id;
        const Node* body;  // the Rigidbody node it hangs under, or nullptr
        Collider::Placed placed;
        bool listens;      // under a body, on a node with a component that may hear an enter
        uint32_t forgets;  // the collider's forget count at this step
    };
    void recallOverlaps(const Active& then);
    const Node* bodyOf(const Node& n) const;
    const Node* bodyOf(Collider& c) const;
    static bool hears(Collider& c);

    std::vector<Collider*> colliders_;
    std::unordered_map<const Node*, int> bodies_;  // the nodes with a live Rigidbody, and how many
    uint64_t bodiesRevision_ = 1;                  // changes whenever bodies_ does
    std::vector<Active> active_, last_;            // this step's active colliders and the previous step's
    std::unique_ptr<BroadPhase> broadPhase_;
    std::vector<uint32_t> recalls_;    // this step: listeners that were quiet (by their index in last_)
    std::vector<uint32_t> listeners_;  // this step: the listeners, by their index in active_
    std::vector<Pair> previous_, current_, entered_;
    uint64_t step_ = 1;  // steps are numbered from 2: a new collider's seenStep_ 0 is never the last
};

}  // namespace engine
