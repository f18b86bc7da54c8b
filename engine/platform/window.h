#pragma once
// The window/input half of a presenter, free of any platform's types: a platform's window turns
// its own events into WindowEvents and hands them to a WindowInput, which maps the pointer onto the
// canvas, applies the focus policy (suspend and resume) and reports a close. The SDL window and the
// browser's canvas each implement Window over one WindowInput.

#include <cstdint>
#include <string>

#include "engine/core/math.h"
#include "engine/platform/platform.h"

namespace engine {

class Engine;

/// Where the canvas (720 × 1280 unless the platform says otherwise) lands in an output of some
/// pixel size: scaled uniformly, centred, with bars on the two spare sides. `scale` is pixels per
/// canvas unit.
struct Viewport {
    int x = 0, y = 0, w = 0, h = 0;
    float scale = 1;
    static Viewport letterbox(int outputW, int outputH, Vec2 canvas = kCanvasSize);
    bool operator==(const Viewport&) const = default;
};

/// One thing a window reports. Positions are output pixels (the drawable's, origin top left).
struct WindowEvent {
    enum class Kind : uint8_t {
        Quit,
        Resized,  // `width` × `height`: the drawable's new size in pixels
        Exposed,  // the window needs drawing again
        FocusLost,
        FocusGained,
        Hidden,  // minimised or hidden
        Shown,   // restored, maximised or shown
        MouseDown,
        MouseUp,
        MouseMove,
        TouchDown,
        TouchMove,
        TouchUp,
        Key,  // `key`: a letter key's name, "A" to "Z", or "Escape"
    };
    Kind kind = Kind::Exposed;
    Vec2 position;   // pointer events
    int64_t id = 0;  // the mouse button, or the finger
    int width = 0, height = 0;
    std::string key;
};

/// The focus policy: whether the window is away (unfocused, or off screen), as events move it.
/// Losing the focus or going off screen is away; the focus gained is back, and so is a window
/// restored or shown after it was hidden or minimised, focused or not (a bare X server gives no
/// focus to a window mapped again, and a game stuck paused there is worse). Nothing else is back:
/// not an expose, a move or a resize, nor a show of a window that was never hidden.
struct WindowPresence {
    bool unfocused = false, minimised = false;  // a window starts focused and shown
    /// Whether losing the focus sends the window away (a desktop window's rule; a page is away
    /// only when hidden, so a blur alone pauses nothing).
    bool focusCounts = true;
    bool away() const { return unfocused || minimised; }
    /// Follows one event; events that are not about focus or visibility change nothing.
    void apply(WindowEvent::Kind kind);
};

/// Turns a window's events into the engine's input and suspension. Only one pointer at a time: the
/// first mouse button or finger down owns it until it lifts. A window away gets no input, and a
/// held pointer is released as it goes (a phone cancels the touches of an app it sends away).
class WindowInput {
public:
    /// The drawable's size in pixels: re-letterboxes and tells the platform the viewport's size.
    void resize(Engine& engine, int outputW, int outputH);
    const Viewport& viewport() const { return viewport_; }
    /// Applies one event.
    void handle(Engine& engine, const WindowEvent& event);
    /// Ends a batch of events: suspends or resumes the engine to match the window (once per batch,
    /// so the hide-and-show a window makes as it opens suspends nothing). Returns false when the
    /// batch held a Quit.
    bool finishBatch(Engine& engine);
    /// True once after the window was exposed or resized, or the game was suspended.
    bool takeRedraw();
    const WindowPresence& presence() const { return presence_; }
    void setPauseOnFocusLoss(bool on) { presence_.focusCounts = on; }

private:
    /// An output pixel as a viewport pixel, y up (what Input takes).
    Vec2 toViewport(Vec2 output) const;

    Viewport viewport_;
    WindowPresence presence_;
    bool quit_ = false;
    bool redraw_ = false;
    bool buttonDown_ = false, fingerDown_ = false;
    int64_t button_ = 0, finger_ = 0;
};

/// What a host drives, whatever the platform's window.
class Window {
public:
    virtual ~Window() = default;
    /// Turns pending events into input (see WindowInput); false once the window is closed.
    virtual bool pumpEvents(Engine& engine) = 0;
    /// Blocks until an event is pending or `timeoutMs` passed, leaving it for pumpEvents (a
    /// suspended game waits here instead of spinning).
    virtual void waitForEvent(int timeoutMs) = 0;
    /// True once after the window was exposed or resized, or the game was suspended: what a
    /// suspended game must redraw, since it draws nothing otherwise.
    virtual bool takeRedraw() = 0;
};

}  // namespace engine
