#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"

namespace engine {

class Input;
class Node;
class Scene;
class Selectable;

/// Turns pointer presses into clicks on UI widgets: the topmost graphic under the pointer that
/// catches it (respecting active flags, sibling order and canvas-group input switches) decides;
/// its nearest button or toggle is pressed, and a release over the same widget is a click.
class PointerDispatcher {
public:
    /// The topmost node whose graphic catches the pointer at world point `p`, or nullptr.
    static Node* hitTest(const Scene& scene, Vec2 p);
    /// The widget a press at `p` would press (nullptr when something else catches it).
    static Selectable* selectableAt(const Scene& scene, Vec2 p);

    void press(const Scene& scene, Vec2 worldPoint);
    void release(const Scene& scene, Vec2 worldPoint);
    /// The same within one subtree only (a modal root that takes all input).
    void press(const Node& root, Vec2 worldPoint);
    void release(const Node& root, Vec2 worldPoint);
    /// Clicks the topmost reachable, interactable button under `root` bound to a key that went
    /// down this frame (one click per key).
    void keys(const Node& root, const Input& input);

private:
    Ref<Selectable> pressed_;
};

}  // namespace engine
