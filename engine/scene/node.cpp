#include "engine/scene/node.h"

#include <algorithm>
#include <limits>

#include "engine/engine.h"
#include "engine/scene/scene.h"

namespace engine {

Node::~Node() = default;

Engine& Node::engine() const { return scene_->engine(); }

Engine& Component::engine() const { return node_->engine(); }

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed() && node_->activeInHierarchy(); }

void Component::setEnabled(bool e) {
    enabled_ = e;
    refreshLive();
}

void Component::refreshLive() {
    if (updateSlot_ == kNoSlot && fixedSlot_ == kNoSlot) return;
    const uint8_t live = awoken_ && isActiveAndEnabled();
    Scene& s = node_->scene();
    if (updateSlot_ != kNoSlot) s.updaterLive_[updateSlot_] = live && !resting_;
    if (fixedSlot_ != kNoSlot) s.fixedLive_[fixedSlot_] = live;
}

void Component::setClock(float time, float until) {
    if (updateSlot_ == kNoSlot) {
        clock_ = time;
        return;
    }
    node_->scene().clocks_[updateSlot_] = {time, until};
}

float Component::clockTime() const {
    return updateSlot_ == kNoSlot ? clock_ : node_->scene().clocks_[updateSlot_].time;
}

void Node::attachComponent(Component* c) {
    c->node_ = this;
    scene_->registerObject(*c);
    components_.push_back(c);
    if (++componentsRevision_ == 0) componentsRevision_ = 1;
    if (destroyed()) {
        scene_->doomWithNode(*c);
        return;
    }
    if (c->hooks_ & Component::Update) {
        c->updateSlot_ = uint32_t(scene_->updaters_.size());
        scene_->updaters_.push_back(c);
        scene_->updaterLive_.push_back(0);
        scene_->clocks_.push_back({c->clock_, -std::numeric_limits<float>::infinity()});
    }
    if (c->hooks_ & Component::FixedUpdate) {
        c->fixedSlot_ = uint32_t(scene_->fixedUpdaters_.size());
        scene_->fixedUpdaters_.push_back(c);
        scene_->fixedLive_.push_back(0);
    }
    c->attached();
    if (scene_->building_ > 0) {
        scene_->pendingAwake_.push_back(c);
    } else {
        c->awoken_ = true;
        c->refreshLive();
        c->awake();
    }
}

void Node::remove(Component& c) {
    if (c.node_ == this) scene_->markDestroyed(c);
}

void Node::destroy() { scene_->markDestroyed(*this); }

Node* Node::find(std::string_view name) const {
    for (auto* c : children_)
        if (!c->destroyed() && c->name_ == name) return c;
    return nullptr;
}

Node* Node::findPath(std::string_view path) const {
    const Node* n = this;
    while (n && !path.empty()) {
        auto slash = path.find('/');
        auto part = path.substr(0, slash);
        if (!part.empty() && part[0] == '#') {
            size_t index = 0;
            for (char ch : part.substr(1)) {
                if (ch < '0' || ch > '9') return nullptr;
                index = index * 10 + size_t(ch - '0');
            }
            n = n->child(index);
        } else {
            n = n->find(part);
        }
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return const_cast<Node*>(n);
}

void Node::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Node::refreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    for (Component* c : components_) c->refreshLive();
    // Handlers may add or remove components and children. Components only leave the list at the
    // frame's end, so an index walk over those present now is safe; ones added meanwhile already
    // saw the new state. When the children change, the walk starts over: refreshing a child twice
    // is harmless, skipping one is not.
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c->destroyed()) continue;
        if (now) {
            c->onEnable();
        } else {
            if (c->routines_ > 0) engine().routines().stopRoutines(*c);
            c->onDisable();
        }
        if (activeInHierarchy_ != now) return;  // a handler flipped this node again; that call won
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        const uint32_t revision = childrenRevision_;
        children_[i]->refreshActive(activeInHierarchy_);
        if (childrenRevision_ != revision) i = size_t(-1);
    }
}

int Node::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    return int(std::find(list.begin(), list.end(), this) - list.begin());
}

void Node::setSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    list.erase(std::find(list.begin(), list.end(), this));
    index = std::clamp(index, 0, int(list.size()));
    list.insert(list.begin() + index, this);
    if (parent_) ++parent_->childrenRevision_;
}

void Node::setAsLastSibling() { setSiblingIndex(INT32_MAX); }

void Node::setParent(Node* parent, bool keepWorld) {
    if (parent == parent_) {
        setAsLastSibling();
        return;
    }
    const Vec2 world = worldPosition();
    const float worldScl = worldScale();
    scene_->detachFromParent(*this);
    ++scene_->hierarchyRevision_;
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(this);
        ++parent->childrenRevision_;
    } else {
        scene_->roots_.push_back(this);
    }
    markMoved();
    if (keepWorld) {
        const float ps = parent ? parent->worldScale() : 1.0f;
        scale_ = ps != 0 ? worldScl / ps : worldScl;
        markMoved();
        setWorldPosition(world);
    }
    if (parent && parent->destroyed() && !destroyed()) {
        scene_->markDestroyed(*this);
        return;
    }
    refreshActive(parent ? parent->activeInHierarchy_ : true);
}

RectLayout& Node::rect() {
    hasRect_ = true;
    markMoved();
    return rect_;
}

void Node::markStale() {
    if (parent_) {
        if (stale_ == kFresh) --parent_->freshChildren_;
        --parent_->keptChildren_;
    }
    stale_ = kStale;
    markChildrenStale();
}

void Node::markChildrenStale() {
    // Each child marked lowers the count; the rest are stale already, and so is all below them.
    for (size_t i = 0; i < children_.size() && keptChildren_ > 0; ++i) children_[i]->markMoved();
}

void Node::markChildrenPlaced() {
    // Only fresh children are marked; the rest, and all below them, are placement-stale or stale.
    for (size_t i = 0; freshChildren_ > 0 && i < children_.size(); ++i) {
        Node* c = children_[i];
        if (c->stale_ != kFresh) continue;
        c->stale_ = kPlacementStale;
        --freshChildren_;
        if (c->freshChildren_ > 0) c->markChildrenPlaced();
    }
}

void Node::recomputeWorld() const {
    const Node* p = parent_;
    if (p) p->refreshWorld();
    if (stale_ == kPlacementStale) {
        // Only an ancestor moved: the layout and the local position are as the last refresh found.
        worldPos_ = p->worldPos_ + localPos_ * p->worldScale_;
        ++p->freshChildren_;
        stale_ = kFresh;
        return;
    }
    // The rectangle's size: the anchors' span of the parent's plus sizeDelta.
    if (hasRect_) {
        const Vec2 parentSize = p && p->hasRect_ ? p->rectSize_ : Vec2{0, 0};
        rectSize_ = parentSize * (rect_.anchorMax - rect_.anchorMin) + rect_.sizeDelta;
        anchorRef_ = anchorReference();
        localPos_ = anchorRef_ + rect_.anchoredPosition;
    } else {
        rectSize_ = {0, 0};
        localPos_ = position_;
    }
    if (p) {
        worldScale_ = p->worldScale_ * scale_;
        worldPos_ = p->worldPos_ + localPos_ * p->worldScale_;
        ++p->freshChildren_;
        ++p->keptChildren_;
    } else {
        worldScale_ = scale_;
        worldPos_ = localPos_;
    }
    stale_ = kFresh;
}

Vec2 Node::rectSize() const {
    if (!hasRect_) return {0, 0};
    refreshWorld();
    return rectSize_;
}

void Node::setRectSize(Vec2 size) {
    Vec2 parentSize = parent_ && parent_->hasRect_ ? parent_->rectSize() : Vec2{0, 0};
    rect().sizeDelta = size - parentSize * (rect_.anchorMax - rect_.anchorMin);
}

// Where the anchors put this node's pivot, in the parent's local space (the parent's pivot at 0).
Vec2 Node::anchorReference() const {
    if (!parent_ || !parent_->hasRect_) return {0, 0};
    const Vec2 ps = parent_->rectSize();
    const Vec2 pp = parent_->rect_.pivot;
    const Vec2 lo = (rect_.anchorMin - pp) * ps;
    const Vec2 hi = (rect_.anchorMax - pp) * ps;
    return lo + (hi - lo) * rect_.pivot;
}

Vec2 Node::localPosition() const {
    refreshWorld();
    return localPos_;
}

void Node::setLocalPosition(Vec2 p) {
    if (stale_ == kStale) {  // and so is everything below it
        if (hasRect_)
            rect_.anchoredPosition = p - anchorReference();
        else
            position_ = p;
        return;
    }
    // The layout is as its last refresh found (a change to its own or its parent's marks it
    // stale), so the anchors' reference is kept: the local position follows at once, with the
    // arithmetic a refresh does.
    if (hasRect_) {
        rect_.anchoredPosition = p - anchorRef_;
        localPos_ = anchorRef_ + rect_.anchoredPosition;
    } else {
        position_ = p;
        localPos_ = position_;
    }
    if (stale_ == kPlacementStale) return;  // placed at its next read; all below it is marked already
    // Fresh, so its parent is fresh: it is placed at once, and only the world positions below
    // it change.
    worldPos_ = parent_ ? parent_->worldPos_ + localPos_ * parent_->worldScale_ : localPos_;
    markChildrenPlaced();
}

void Node::setWorldPosition(Vec2 p) {
    if (!parent_) {
        setLocalPosition(p);
        return;
    }
    const float s = parent_->worldScale();
    setLocalPosition(s != 0 ? (p - parent_->worldPosition()) / s : Vec2{0, 0});
}

WorldRect Node::worldRect() const {
    const float s = worldScale();
    const Vec2 size = rectSize() * s;
    const Vec2 pivotWorld = worldPosition();
    return {pivotWorld - size * rect_.pivot, size};
}

}  // namespace engine
