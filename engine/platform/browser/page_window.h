#pragma once
// The page's canvas as the game's window: the browser's own events (touches, the mouse, keys,
// visibility, focus and the back gesture) as WindowEvents for a WindowInput. The renderer draws
// into the same canvas; SDL's copies of these events are not the game's.

#include <vector>

#include "engine/platform/window.h"

namespace engine {

class PageWindow final : public Window {
public:
    /// The canvas `selector` ("#canvas"), whose backing store is `outputW` × `outputH` pixels.
    /// Only one lives at a time (the page's back gesture reaches it).
    PageWindow(const char* selector, int outputW, int outputH);
    ~PageWindow() override;
    PageWindow(const PageWindow&) = delete;
    PageWindow& operator=(const PageWindow&) = delete;

    /// Tells the engine the viewport's size and remembers it: a page going hidden suspends it at
    /// once, since a hidden page draws no frame that would.
    void attach(Engine& engine);
    const Viewport& viewport() const { return input_.viewport(); }

    bool pumpEvents(Engine& engine) override;
    /// The browser calls the frames: nothing waits.
    void waitForEvent(int) override {}
    bool takeRedraw() override { return input_.takeRedraw(); }

    /// Whether the page's back gesture is the game's: while it is, the page keeps an entry of its
    /// own in the history, and going back over it is the Escape key; otherwise back leaves the page.
    void holdBack(bool on);

    /// The page's history moved (its popstate): `onOwnEntry`, whether the entry now current is
    /// the one holdBack added.
    void historyMoved(bool onOwnEntry);

private:
    void push(WindowEvent event);
    /// A point in CSS pixels of the canvas as output pixels.
    Vec2 toOutput(double cssX, double cssY) const;

    friend struct PageEvents;  // the browser's callbacks

    const char* selector_;
    int outputW_, outputH_;
    Engine* engine_ = nullptr;
    std::vector<WindowEvent> queue_;
    WindowInput input_;
    bool backHeld_ = false;  // the page's entry is the history's current one
};

}  // namespace engine
