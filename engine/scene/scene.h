#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/node.h"

namespace engine {

class Engine;

/// Work that only decides how some graphics look (which of a crowd's labels show, say) and that
/// nothing but a reader of those looks needs. Marked due once per frame instead of run, it runs
/// at the first read of a deferred graphic's colour (Graphic::setColorDeferred) after that, so a
/// frame nobody draws never pays for it.
class LooksPass {
public:
    /// Works out the looks now.
    virtual void settleLooks() = 0;

protected:
    ~LooksPass() = default;

private:
    friend class Scene;
    bool looksDue_ = false;
};

/// The one scene: the table of live objects, the root nodes in draw order, the per-frame and
/// per-step component lists, and the queue of objects to free at the end of the frame.
class Scene {
public:
    explicit Scene(Engine& engine) : engine_(&engine) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return *engine_; }

    /// A new empty node, last among `parent`'s children (or the roots).
    Node& create(std::string name, Node* parent = nullptr);
    const std::vector<Node*>& roots() const { return roots_; }
    /// Breadth-first search of the whole tree for a live node named `name`.
    Node* findAnywhere(std::string_view name) const;
    /// '/'-separated path: the first name is found breadth-first, the rest are children; "#N" is
    /// the child at index N.
    Node* findPath(std::string_view path) const;

    /// True while `id` names a live (not destroyed) object.
    bool alive(ObjectId id) const;
    Object* lookup(ObjectId id) const;

    /// Components awake() is held back while a template is built, then run in tree order.
    void beginBuild();
    void endBuild();

    void runUpdates(float dt);
    void runFixedUpdates(float dt);
    /// Frees everything marked destroyed (the frame's end).
    void flushDestroyed();

    /// Passes run by settleLooks(); a pass is removed before it goes.
    void addLooksPass(LooksPass& p);
    void removeLooksPass(LooksPass& p);
    /// `p` runs before the next read of a deferred colour (or the next settleLooks()).
    void looksDue(LooksPass& p) {
        p.looksDue_ = true;
        looksDue_ = true;
    }
    /// Runs the passes that are due, each once.
    void settleLooks() {
        if (looksDue_) runDueLooks();
    }

    size_t liveObjects() const { return liveCount_; }
    /// Changes whenever any node's parent changes, so what depends on ancestors can be kept.
    uint64_t hierarchyRevision() const { return hierarchyRevision_; }

private:
    friend class Node;
    friend class Component;
    void registerObject(Object& o);
    void markDestroyed(Node& n);
    void markDestroyed(Component& c);
    // A component added to a node already marked destroyed: marked too, without its hooks.
    void doomWithNode(Component& c);
    void freeNode(Node* n);
    void detachFromParent(Node& n);
    void runDueLooks();

    Engine* engine_;
    std::vector<Object*> slots_;
    std::vector<uint32_t> generations_;
    std::vector<uint32_t> freeSlots_;
    size_t liveCount_ = 0;
    std::vector<Node*> roots_;
    std::vector<Component*> updaters_, fixedUpdaters_;
    std::vector<uint8_t> updaterLive_, fixedLive_;  // beside them: the hook is due (Component::refreshLive)
    struct UpdateClock {
        float time;
        float until;  // -infinity: no clock, update() runs every frame
    };
    std::vector<UpdateClock> clocks_;  // beside updaters_ (Component::setClock)
    bool listsDirty_ = false;
    uint64_t hierarchyRevision_ = 1;  // changes whenever a node's parent does
    std::vector<Node*> doomedNodes_;
    std::vector<Component*> doomedComponents_;
    int building_ = 0;
    std::vector<Component*> pendingAwake_;
    std::vector<LooksPass*> looksPasses_;
    bool looksDue_ = false;  // some pass is due
};

template <class T>
Ref<T>::Ref(T* target) {
    if (target) {
        ptr_ = target;
        id_ = target->id();
        scene_ = target->ownerScene();
    }
}

template <class T>
T* Ref<T>::get() const {
    return scene_ && scene_->alive(id_) ? ptr_ : nullptr;
}

}  // namespace engine
