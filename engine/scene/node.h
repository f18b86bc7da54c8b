#pragma once
// Ownership: the scene owns every node; a node owns its children and its components. destroy()
// only marks a node (and its subtree) or a component; the scene frees marked objects at the end of
// the frame, so nothing is freed in the middle of its own callback. Game code that keeps a node or
// component across frames holds a Ref<T>, which resolves to nullptr once its target is destroyed.
// Listeners and stored callbacks follow the rule written in engine/ui/signal.h.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/object.h"

namespace engine {

class Component;
class Engine;
class Scene;

/// A UI layout rectangle, as on a canvas: the anchors are fractions of the parent's rectangle, the
/// pivot a fraction of this one, `size` the size added to the anchors' span, and `pos` the offset of
/// the pivot from the anchor point.
struct RectLayout {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition{0, 0};
};

/// A box in world units: its lower-left corner and its size.
struct WorldRect {
    Vec2 min, size;
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

/// Where the presenter draws a node's subtree among the rest. InPlace: in tree order. Layer: in
/// tree order, then the AfterLayer subtrees found in it, in the order met. AfterLayer: after all
/// the rest of its nearest Layer ancestor's subtree (in place when it has none), with the
/// transform, alpha and clip it has where it stands: a crowd's labels above all of its bodies.
enum class DrawOrder : uint8_t { InPlace, Layer, AfterLayer };

class alignas(64) Node final : public Object {
public:
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Shows or hides this node; components below it see onEnable/onDisable as their
    /// activeInHierarchy changes, and routines of components that become inactive are stopped.
    void setActive(bool active);

    /// Marks an object that lives for the whole process (the game's singletons). The one scene is
    /// never switched, so nothing reads it but tools that show the tree.
    bool persistent() const { return persistent_; }
    void setPersistent(bool p) { persistent_ = p; }

    DrawOrder drawOrder() const { return drawOrder_; }
    void setDrawOrder(DrawOrder order) { drawOrder_ = order; }

    Node* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    Node* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    const std::vector<Node*>& children() const { return children_; }
    /// The first direct child named `name` that is not destroyed, or nullptr.
    Node* find(std::string_view name) const;
    /// A descendant by '/'-separated names relative to this node ("Canvas/LV"), or nullptr.
    Node* findPath(std::string_view path) const;

    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    /// Moves this node under `parent` (nullptr: a scene root) as its last child. With keepWorld the
    /// world position and scale stay; without it the local ones do. Moved under a destroyed node,
    /// it is destroyed with it.
    void setParent(Node* parent, bool keepWorld = true);

    Vec2 localPosition() const;
    void setLocalPosition(Vec2 p);
    Vec2 worldPosition() const {
        refreshWorld();
        return worldPos_;
    }
    void setWorldPosition(Vec2 p);
    float localScale() const { return scale_; }
    void setLocalScale(float s) {
        scale_ = s;
        markMoved();
    }
    float worldScale() const {
        refreshWorld();
        return worldScale_;
    }

    /// UI nodes have a layout rectangle; others do not.
    bool hasRect() const { return hasRect_; }
    /// The layout to change: write through the reference at once (the world transforms below this
    /// node are recomputed on their next read, so a read between this call and the write would
    /// see the old layout).
    RectLayout& rect();
    const RectLayout& rect() const { return rect_; }
    void setRect(const RectLayout& r) {
        rect_ = r;
        hasRect_ = true;
        markMoved();
    }
    Vec2 anchoredPosition() const { return rect_.anchoredPosition; }
    void setAnchoredPosition(Vec2 p) {
        rect();
        rect_.anchoredPosition = p;
    }
    /// The rectangle's size in local units (anchors' span of the parent plus sizeDelta).
    Vec2 rectSize() const;
    void setRectSize(Vec2 size);
    /// The rectangle in world units (the node's own size times its world scale).
    WorldRect worldRect() const;

    /// Adds a component; it is attached at once and its awake() runs at once (or, while a template
    /// is being built, once the whole tree exists). Added to a destroyed node, it is destroyed with
    /// it: no hook of it runs and it is freed with the node.
    template <class T, class... Args>
    T& add(Args&&... args);
    /// The first live component of type T (or derived from it), or nullptr.
    template <class T>
    T* get() const;
    /// Marks a component destroyed: it stops receiving calls now and is freed at the frame's end.
    void remove(Component& c);
    const std::vector<Component*>& components() const { return components_; }
    /// Changes whenever a component is added to this node or marked destroyed (never 0).
    uint32_t componentsRevision() const { return componentsRevision_; }

    /// Marks this node and its subtree destroyed; they are freed at the end of the frame.
    void destroy();

    Scene& scene() const { return *scene_; }
    Engine& engine() const;

    ~Node() override;

private:
    friend class Scene;
    Node(Scene& scene, std::string name) : name_(std::move(name)) { scene_ = &scene; }
    void attachComponent(Component* c);
    void refreshActive(bool parentActive);
    Vec2 anchorReference() const;
    // World transforms are kept from one read to the next: a change to a node's scale, layout or
    // parent marks it and everything below it stale, and a read recomputes the stale ones from the
    // root down with the same arithmetic as a walk up the parents would do, so the values are the
    // same to the bit. A move of a node changes only the world positions below it: those are
    // marked placement-stale, and a read recomputes only their world position from the kept local
    // one (the same sum a full recompute ends with). Every node below a stale or placement-stale
    // one is at least as stale.
    enum : uint8_t { kFresh = 0, kPlacementStale = 1, kStale = 2 };
    void markMoved() {
        if (stale_ != kStale) markStale();
    }
    void markStale();
    void markChildrenStale();
    void markChildrenPlaced();
    void refreshWorld() const {
        if (stale_ != kFresh) recomputeWorld();
    }
    void recomputeWorld() const;

    // The fields a move reads and writes come first (the flags in the tail of Object's), so
    // that a node's transform work touches its first two cache lines.
    mutable uint8_t stale_ = kStale;
    DrawOrder drawOrder_ = DrawOrder::InPlace;
    bool hasRect_ = false;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    // How many children hold fresh world transforms, and how many keep their layout (fresh or
    // placement-stale): a change marks only those, and a node with none marks none.
    mutable uint32_t freshChildren_ = 0;
    mutable uint32_t keptChildren_ = 0;
    float scale_ = 1;
    mutable float worldScale_ = 1;
    Node* parent_ = nullptr;
    mutable Vec2 worldPos_{};
    mutable Vec2 localPos_{};
    mutable Vec2 anchorRef_{};  // where the anchors put the pivot, as the last refresh found
    std::vector<Node*> children_;
    RectLayout rect_;
    Vec2 position_{};  // local position for non-UI nodes
    mutable Vec2 rectSize_{};
    uint32_t childrenRevision_ = 0;  // changes whenever children_ does, so walks can notice
    uint32_t componentsRevision_ = 1;
    std::vector<Component*> components_;
    std::string name_;
    bool persistent_ = false;
};

}  // namespace engine

#include "engine/scene/component.h"

namespace engine {

template <class T, class... Args>
T& Node::add(Args&&... args) {
    auto* c = new T(std::forward<Args>(args)...);
    attachComponent(c);
    return *c;
}

template <class T>
T* Node::get() const {
    for (auto* c : components_)
        if (!c->destroyed())
            if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

}  // namespace engine
