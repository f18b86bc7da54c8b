#include "engine/physics/physics.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/resources/fields.h"

namespace engine {

namespace {
const Node* bodyOf(const Node& n) {
    for (const Node* p = &n; p; p = p->parent())
        if (p->get<Rigidbody>()) return p;
    return nullptr;
}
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

void Physics::add(Collider& c) { colliders_.push_back(&c); }

void Physics::remove(Collider& c) {
    std::erase(colliders_, &c);
    forgetOverlaps(c);
}

void Physics::forgetOverlaps(const Collider& c) {
    std::erase_if(previous_, [&](const Pair& p) { return p.listener == &c || p.other == &c; });
}

void Physics::step() {
    active_.clear();
    for (auto* c : colliders_)
        if (c->isActiveAndEnabled()) active_.push_back({c, bodyOf(c->node()), c->placed()});
    current_.clear();
    for (const auto& a : active_) {
        if (!a.body) continue;
        for (const auto& b : active_) {
            // Colliders of one body do not trigger each other.
            if (b.collider == a.collider || b.body == a.body) continue;
            if (Collider::overlap(a.placed, b.placed))
                current_.push_back({a.collider, a.collider->id(), b.collider, b.collider->id()});
        }
    }
    std::sort(current_.begin(), current_.end(), keyLess<Pair, Pair>);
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

}  // namespace engine
