#include "engine/scene/scene.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <deque>
#include <utility>

#include "engine/engine.h"

namespace engine {

Scene::~Scene() {
    // Free every node, children first via freeNode; persistent ones too.
    for (auto* r : roots_) markDestroyed(*r);
    auto roots = roots_;
    roots_.clear();
    doomedNodes_.clear();
    doomedComponents_.clear();
    for (auto* r : roots) freeNode(r);
}

void Scene::registerObject(Object& o) {
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
        slots_[slot] = &o;
    } else {
        slot = uint32_t(slots_.size());
        slots_.push_back(&o);
        generations_.push_back(1);
    }
    o.id_ = {slot, generations_[slot]};
    o.scene_ = this;
    ++liveCount_;
}

bool Scene::alive(ObjectId id) const {
    return id.slot < slots_.size() && generations_[id.slot] == id.generation && slots_[id.slot] &&
           !slots_[id.slot]->destroyed_;
}

Object* Scene::lookup(ObjectId id) const { return alive(id) ? slots_[id.slot] : nullptr; }

Node& Scene::create(std::string name, Node* parent) {
    auto* n = new Node(*this, std::move(name));
    registerObject(*n);
    if (parent) {
        n->parent_ = parent;
        parent->children_.push_back(n);
        ++parent->childrenRevision_;
        n->activeInHierarchy_ = parent->activeInHierarchy_;
        // A newcomer under a doomed node is doomed with it, and freed with it at the frame's end.
        if (parent->destroyed_) markDestroyed(*n);
    } else {
        roots_.push_back(n);
    }
    return *n;
}

Node* Scene::findAnywhere(std::string_view name) const {
    std::deque<Node*> queue(roots_.begin(), roots_.end());
    while (!queue.empty()) {
        Node* n = queue.front();
        queue.pop_front();
        if (n->destroyed()) continue;
        if (n->name() == name) return n;
        for (auto* c : n->children_) queue.push_back(c);
    }
    return nullptr;
}

Node* Scene::findPath(std::string_view path) const {
    auto slash = path.find('/');
    Node* n = findAnywhere(path.substr(0, slash));
    if (!n || slash == std::string_view::npos) return n;
    return n->findPath(path.substr(slash + 1));
}

void Scene::addLooksPass(LooksPass& p) {
    if (std::find(looksPasses_.begin(), looksPasses_.end(), &p) == looksPasses_.end()) looksPasses_.push_back(&p);
}

void Scene::removeLooksPass(LooksPass& p) {
    std::erase(looksPasses_, &p);
    p.looksDue_ = false;
}

void Scene::runDueLooks() {
    // Cleared first: a pass reads the colours it decides, which must not run it again.
    looksDue_ = false;
    for (size_t i = 0; i < looksPasses_.size(); ++i)
        if (LooksPass* p = looksPasses_[i]; std::exchange(p->looksDue_, false)) p->settleLooks();
}

void Scene::beginBuild() { ++building_; }

void Scene::endBuild() {
    if (--building_ > 0) return;
    // awake() may add components or build further templates; those join the queue.
    try {
        for (size_t i = 0; i < pendingAwake_.size(); ++i) {
            Component* c = pendingAwake_[i];
            if (!c->destroyed() && !c->awoken_) {
                c->awoken_ = true;
                c->refreshLive();
                c->awake();
            }
        }
    } catch (...) {
        pendingAwake_.clear();  // the failed tree is thrown away by the caller; nothing of it wakes later
        throw;
    }
    pendingAwake_.clear();
}

namespace {
// The first index from `i` on (below `n`) whose flag is set, or `n`. Eight flags are read at a
// time, so a pool of inactive creatures is skipped quickly. Read afresh at each call: a call the
// pass makes may wake, enable, disable or destroy a component further on.
size_t nextLive(const std::vector<uint8_t>& live, size_t i, size_t n) {
    while (i + 8 <= n) {
        uint64_t eight;
        std::memcpy(&eight, live.data() + i, 8);
        if (eight != 0) return i + size_t(std::countr_zero(eight) >> 3);  // little-endian: lowest byte first
        i += 8;
    }
    while (i < n && !live[i]) ++i;
    return i;
}
}  // namespace

void Scene::runUpdates(float dt) {
    const size_t n = updaters_.size();  // components added during the pass start next frame
    for (size_t i = nextLive(updaterLive_, 0, n); i < n; i = nextLive(updaterLive_, i + 1, n)) {
        // A clock that stays below its mark only counts the time (Component::setClock).
        UpdateClock& k = clocks_[i];
        const float t = k.time + dt;
        if (t < k.until) {
            k.time = t;
            continue;
        }
        Component* c = updaters_[i];
        assert(c && c->awoken_ && c->isActiveAndEnabled());
        c->update(dt);
    }
}

void Scene::runFixedUpdates(float dt) {
    const size_t n = fixedUpdaters_.size();
    for (size_t i = nextLive(fixedLive_, 0, n); i < n; i = nextLive(fixedLive_, i + 1, n)) {
        Component* c = fixedUpdaters_[i];
        assert(c && c->awoken_ && c->isActiveAndEnabled());
        c->fixedUpdate(dt);
    }
}

void Scene::markDestroyed(Component& c) {
    if (c.destroyed_) return;
    c.detached();
    c.onDestroy();
    c.destroyed_ = true;
    if (++c.node_->componentsRevision_ == 0) c.node_->componentsRevision_ = 1;
    engine_->forgetOwner(c);
    if (c.updateSlot_ != Component::kNoSlot) {
        c.clock_ = clocks_[c.updateSlot_].time;
        updaters_[c.updateSlot_] = nullptr;
        updaterLive_[c.updateSlot_] = 0;
        c.updateSlot_ = Component::kNoSlot;
    }
    if (c.fixedSlot_ != Component::kNoSlot) {
        fixedUpdaters_[c.fixedSlot_] = nullptr;
        fixedLive_[c.fixedSlot_] = 0;
        c.fixedSlot_ = Component::kNoSlot;
    }
    listsDirty_ = true;
    doomedComponents_.push_back(&c);
}

void Scene::markDestroyed(Node& n) {
    if (n.destroyed_) return;
    // Marked first, so that whatever the handlers below create under it is doomed with it. The
    // lists are walked by index: an onDestroy handler may add components or children (appended and
    // walked too); nothing leaves either list before the frame's end.
    n.destroyed_ = true;
    for (size_t i = 0; i < n.components_.size(); ++i) markDestroyed(*n.components_[i]);
    for (size_t i = 0; i < n.children_.size(); ++i) markDestroyed(*n.children_[i]);
    engine_->forgetNode(n);
    doomedNodes_.push_back(&n);
}

void Scene::doomWithNode(Component& c) {
    assert(c.node_->destroyed_);
    c.destroyed_ = true;
}

void Scene::detachFromParent(Node& n) {
    auto& list = n.parent_ ? n.parent_->children_ : roots_;
    list.erase(std::remove(list.begin(), list.end(), &n), list.end());
    if (n.parent_) ++n.parent_->childrenRevision_;
    n.markMoved();  // while its parent still counts it among its fresh children
    n.parent_ = nullptr;
    ++hierarchyRevision_;
}

void Scene::freeNode(Node* n) {
    // Only what was marked is ever freed: a live object here would stay in the frame's lists.
    assert(n->destroyed_);
    for (auto* ch : n->children_) {
        ch->parent_ = nullptr;
        freeNode(ch);
    }
    n->children_.clear();
    for (auto* c : n->components_) {
        assert(c->destroyed_);
        generations_[c->id_.slot]++;
        slots_[c->id_.slot] = nullptr;
        freeSlots_.push_back(c->id_.slot);
        --liveCount_;
        delete c;
    }
    n->components_.clear();
    generations_[n->id_.slot]++;
    slots_[n->id_.slot] = nullptr;
    freeSlots_.push_back(n->id_.slot);
    --liveCount_;
    delete n;
}

void Scene::flushDestroyed() {
    if (listsDirty_) {
        // The destroyed leave the lists; the rest keep their order and learn their new places.
        auto compact = [](std::vector<Component*>& list, std::vector<uint8_t>& live,
                          uint32_t Component::*slot, std::vector<UpdateClock>* clocks) {
            size_t out = 0;
            for (size_t i = 0; i < list.size(); ++i) {
                if (!list[i]) continue;
                list[out] = list[i];
                live[out] = live[i];
                if (clocks) (*clocks)[out] = (*clocks)[i];
                list[out]->*slot = uint32_t(out);
                ++out;
            }
            list.resize(out);
            live.resize(out);
            if (clocks) clocks->resize(out);
        };
        compact(updaters_, updaterLive_, &Component::updateSlot_, &clocks_);
        compact(fixedUpdaters_, fixedLive_, &Component::fixedSlot_, nullptr);
        listsDirty_ = false;
    }
    if (doomedComponents_.empty() && doomedNodes_.empty()) return;
    // Components removed from nodes that live on.
    for (auto* c : doomedComponents_) {
        Node* owner = c->node_;
        if (owner->destroyed_) continue;  // freed with its node below
        std::erase(owner->components_, c);
        generations_[c->id_.slot]++;
        slots_[c->id_.slot] = nullptr;
        freeSlots_.push_back(c->id_.slot);
        --liveCount_;
        delete c;
    }
    doomedComponents_.clear();
    // Only the top of each doomed subtree is detached; freeNode takes its children with it. The
    // tops are picked before anything is freed: a node doomed later may sit under an earlier one.
    auto doomed = std::move(doomedNodes_);
    doomedNodes_.clear();
    std::erase_if(doomed, [](const Node* n) { return n->parent_ && n->parent_->destroyed_; });
    for (auto* n : doomed) {
        detachFromParent(*n);
        freeNode(n);
    }
}

}  // namespace engine
