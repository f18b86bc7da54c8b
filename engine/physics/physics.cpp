#include "engine/physics/physics.h"

#include <algorithm>
#include <typeinfo>

#include "engine/engine.h"
#include "engine/physics/broad_phase.h"
#include "engine/resources/fields.h"

namespace engine {

namespace {
// Colliders and rigid bodies do nothing with an enter; any other component on the node may.
bool mayHear(const Node& n) {
    for (const Component* c : n.components())
        if (!c->destroyed() && typeid(*c) != typeid(Collider) && typeid(*c) != typeid(Rigidbody)) return true;
    return false;
}
// Up to this many listeners, each is tested against every collider rather than through the grid.
constexpr size_t kFewListeners = 8;
bool keyLess(const auto& a, const auto& b) { return a.key() < b.key(); }
}  // namespace

void Collider::load(const Fields& f) {
    const auto s = f.string("shape", "circle");
    if (s == "circle")
        shape = Shape::Circle;
    else if (s == "box")
        shape = Shape::Box;
    else
        f.fail("shape", "expected \"circle\" or \"box\"");
    radius = f.number("radius", radius);
    size = f.vec2("size", size);
    offset = f.vec2("offset", offset);
    tag = f.string("tag", "");
}

void Collider::attached() { engine().physics().add(*this); }
void Collider::detached() { engine().physics().remove(*this); }
void Collider::onDisable() { engine().physics().forgetOverlaps(*this); }

Collider::Placed Collider::placed() const {
    const float sc = node().worldScale();
    return {shape, node().worldPosition() + offset * sc, radius * sc, size * sc};
}

bool Collider::overlaps(const Collider& o) const { return overlap(placed(), o.placed()); }

bool Collider::overlap(const Placed& a, const Placed& b) {
    const Vec2 d = b.center - a.center;
    if (a.shape == Shape::Circle && b.shape == Shape::Circle) {
        const float r = a.radius + b.radius;
        return d.lengthSquared() <= r * r;
    }
    if (a.shape == Shape::Box && b.shape == Shape::Box)
        return std::abs(d.x) * 2 <= a.size.x + b.size.x && std::abs(d.y) * 2 <= a.size.y + b.size.y;
    // Circle against box: distance from the circle's centre to the nearest point of the box.
    const Placed& circle = a.shape == Shape::Circle ? a : b;
    const Placed& box = a.shape == Shape::Circle ? b : a;
    const Vec2 half = box.size * 0.5f;
    const Vec2 nearest{std::clamp(circle.center.x, box.center.x - half.x, box.center.x + half.x),
                       std::clamp(circle.center.y, box.center.y - half.y, box.center.y + half.y)};
    return (circle.center - nearest).lengthSquared() <= circle.radius * circle.radius;
}

void Rigidbody::movePosition(Vec2 p) { node().setWorldPosition(p); }
void Rigidbody::attached() { engine().physics().addBody(node()); }
void Rigidbody::detached() { engine().physics().removeBody(node()); }

Physics::Physics() : broadPhase_(std::make_unique<BroadPhase>()) {}
Physics::~Physics() = default;

void Physics::add(Collider& c) { colliders_.push_back(&c); }

void Physics::remove(Collider& c) {
    std::erase(colliders_, &c);
    forgetOverlaps(c);
}

void Physics::removeBody(const Node& n) {
    if (auto it = bodies_.find(&n); it != bodies_.end() && --it->second <= 0) bodies_.erase(it);
    ++bodiesRevision_;
}

// The nearest node, from `n` up, that holds a live Rigidbody.
const Node* Physics::bodyOf(const Node& n) const {
    for (const Node* p = &n; p; p = p->parent())
        if (bodies_.contains(p)) return p;
    return nullptr;
}

const Node* Physics::bodyOf(Collider& c) const {
    const uint64_t hierarchy = c.node().scene().hierarchyRevision();
    if (c.bodyHierarchy_ != hierarchy || c.bodyBodies_ != bodiesRevision_) {
        c.body_ = bodyOf(c.node());
        c.bodyHierarchy_ = hierarchy;
        c.bodyBodies_ = bodiesRevision_;
    }
    return c.body_;
}

bool Physics::hears(Collider& c) {
    const Node& n = c.node();
    if (c.hearsComponents_ != n.componentsRevision()) {
        c.hears_ = mayHear(n);
        c.hearsComponents_ = n.componentsRevision();
    }
    return c.hears_;
}

void Physics::forgetOverlaps(Collider& c) {
    ++c.forgets_;
    std::erase_if(previous_, [&](const Pair& p) { return p.listener == &c || p.other == &c; });
}

void Physics::step() {
    ++step_;
    std::swap(active_, last_);
    active_.clear();
    recalls_.clear();
    listeners_.clear();
    for (auto* c : colliders_) {
        if (!c->isActiveAndEnabled()) continue;
        const Node* body = bodyOf(*c);
        const bool listens = body && hears(*c);
        // Quiet under a body in the last step and not forgotten since: recall what it overlapped.
        if (listens && c->seenStep_ == step_ - 1) {
            const Active& then = last_[c->seenIndex_];
            if (then.body && !then.listens && then.forgets == c->forgets_) recalls_.push_back(c->seenIndex_);
        }
        c->seenStep_ = step_;
        c->seenIndex_ = uint32_t(active_.size());
        if (listens) listeners_.push_back(c->seenIndex_);
        active_.push_back({c, c->id(), body, c->placed(), listens, c->forgets_});
    }
    current_.clear();
    const auto found = [&](const Active& a, const Active& b) {
        // Colliders of one body do not trigger each other.
        if (b.body != a.body && Collider::overlap(a.placed, b.placed))
            current_.push_back({a.collider, a.id, b.collider, b.id});
    };
    if (listeners_.size() <= kFewListeners) {
        // A few listeners (the player among a crowd): each tested against every collider costs
        // less than filing the crowd into a grid.
        for (const uint32_t i : listeners_)
            for (uint32_t j = 0; j < uint32_t(active_.size()); ++j)
                if (j != i) found(active_[i], active_[j]);
    } else {
        broadPhase_->clear();
        for (const Active& a : active_) {
            const Collider::Placed& p = a.placed;
            const Vec2 half = p.shape == Collider::Shape::Circle ? Vec2{p.radius, p.radius} : p.size * 0.5f;
            broadPhase_->add({p.center, half});
        }
        broadPhase_->build();
        for (const uint32_t i : listeners_)
            broadPhase_->near(i, [&](uint32_t j) { found(active_[i], active_[j]); });
    }
    std::sort(current_.begin(), current_.end(), keyLess<Pair, Pair>);
    if (!recalls_.empty()) {
        for (const uint32_t k : recalls_) recallOverlaps(last_[k]);
        std::sort(previous_.begin(), previous_.end(), keyLess<Pair, Pair>);
    }
    entered_.clear();
    std::set_difference(current_.begin(), current_.end(), previous_.begin(), previous_.end(),
                        std::back_inserter(entered_), keyLess<Pair, Pair>);
    std::swap(previous_, current_);
    Scene* scene = nullptr;
    for (const auto& e : entered_) {
        scene = e.listener->ownerScene();
        // Earlier deliveries may have destroyed or hidden either side.
        if (!scene->alive(e.listenerId) || !scene->alive(e.otherId)) continue;
        if (!e.listener->isActiveAndEnabled() || !e.other->isActiveAndEnabled()) continue;
        const auto& comps = e.listener->node().components();
        for (size_t k = 0; k < comps.size(); ++k) {
            // A handler may hide, destroy or even free either side: no more enters for it then.
            if (!scene->alive(e.listenerId) || !scene->alive(e.otherId)) break;
            if (!e.listener->isActiveAndEnabled() || !e.other->isActiveAndEnabled()) break;
            Component* c = comps[k];
            if (!c->destroyed() && c->enabled()) c->onTriggerEnter(*e.other);
        }
    }
}

// The overlaps a collider had as a listener in the last step, with the colliders of then that are
// neither gone nor forgotten since: what the step would have kept had it followed the collider.
void Physics::recallOverlaps(const Active& then) {
    const Scene* scene = then.collider->ownerScene();
    for (const Active& o : last_) {
        if (o.body == then.body || !scene->alive(o.id) || o.collider->forgets_ != o.forgets) continue;
        if (Collider::overlap(then.placed, o.placed))
            previous_.push_back({then.collider, then.id, o.collider, o.id});
    }
}

}  // namespace engine
