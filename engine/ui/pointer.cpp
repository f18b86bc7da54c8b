/*
 * Finds which widget a pointer or key reaches by walking the node tree depth first, last sibling
 * first and children before their parent, so the node found is the topmost. A press remembers the
 * widget it lands on; the release repeats the search and clicks only if it finds the same one.
 * Keys use a parallel walk that looks for bound buttons and needs no position.
 */
#include "engine/ui/pointer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/ui/input.h"
#include "engine/ui/widgets.h"

namespace engine {

namespace {
Node* hit(const Node& n, Vec2 p) {
    if (!n.activeInHierarchy() || n.destroyed()) return nullptr;
    if (auto* g = n.get<CanvasGroup>(); g && !g->inputEnabled()) return nullptr;
    const auto& kids = n.children();
    // The mask limits only the children: when `p` lies outside its rect they are skipped, but the
    // node's own graphic is still tested below.
    const RectMask* mask = kids.empty() ? nullptr : n.get<RectMask>();
    if (!mask || !mask->enabled() || !n.hasRect() || n.worldRect().contains(p))
        for (size_t i = kids.size(); i-- > 0;)
            if (Node* h = hit(*kids[i], p)) return h;
    if (n.hasRect())
        if (auto* g = n.get<Graphic>(); g && g->enabled() && g->raycastTarget() && n.worldRect().contains(p))
            return const_cast<Node*>(&n);
    return nullptr;
}

// The topmost button bound to `key` that a press could reach: the same active and input switches.
Button* keyed(const Node& n, const std::string& key) {
    if (!n.activeInHierarchy() || n.destroyed()) return nullptr;
    if (auto* g = n.get<CanvasGroup>(); g && !g->inputEnabled()) return nullptr;
    const auto& kids = n.children();
    for (size_t i = kids.size(); i-- > 0;)
        if (Button* b = keyed(*kids[i], key)) return b;
    if (auto* b = n.get<Button>(); b && b->enabled() && b->interactable() && b->key == key)
        return const_cast<Button*>(b);
    return nullptr;
}

// Starts at the hit node itself, so a label inside a button presses the button. A disabled widget
// is passed over, while one that is merely not interactable still ends the climb.
Selectable* selectableFrom(Node* n) {
    for (; n; n = n->parent())
        if (auto* s = n->get<Selectable>(); s && s->enabled()) return s;
    return nullptr;
}
}  // namespace

Node* PointerDispatcher::hitTest(const Scene& scene, Vec2 p) {
    const auto& roots = scene.roots();
    for (size_t i = roots.size(); i-- > 0;)
        if (Node* h = hit(*roots[i], p)) return h;
    return nullptr;
}

Selectable* PointerDispatcher::selectableAt(const Scene& scene, Vec2 p) {
    return selectableFrom(hitTest(scene, p));
}

void PointerDispatcher::press(const Scene& scene, Vec2 p) { pressed_ = selectableAt(scene, p); }

void PointerDispatcher::release(const Scene& scene, Vec2 p) {
    Selectable* target = pressed_.get();
    // Forgotten before the click, so each press yields at most one click. Interactability is
    // checked now, at release, not when the press landed.
    pressed_.reset();
    if (!target || selectableAt(scene, p) != target || !target->interactable()) return;
    target->click();
}

}  // namespace engine

namespace engine {

void PointerDispatcher::press(const Node& root, Vec2 p) { pressed_ = selectableFrom(hit(root, p)); }

void PointerDispatcher::release(const Node& root, Vec2 p) {
    Selectable* target = pressed_.get();
    pressed_.reset();
    if (!target || selectableFrom(hit(root, p)) != target || !target->interactable()) return;
    target->click();
}

void PointerDispatcher::keys(const Node& root, const Input& input) {
    std::vector<Button*> bound;
    std::vector<std::string> seen;
    for (const std::string& k : input.keysThisFrame()) {
        // A key listed twice in one frame is looked up once, so its button gets a single click.
        if (std::find(seen.begin(), seen.end(), k) != seen.end()) continue;
        seen.push_back(k);
        if (Button* b = keyed(root, k)) bound.push_back(b);
    }
    // Found first, clicked after: a click may close the dialog that holds the next one.
    for (Button* b : bound) b->click();
}

}  // namespace engine
