/*
 * Fits the canvas into a window's output and turns the window's events into engine input. Events
 * pass one by one through WindowInput::handle, which updates the presence, the one pointer that is
 * down and the quit and redraw flags. finishBatch then brings the engine's suspension into line
 * with the presence, so it has to follow each batch of handled events.
 */
#include "engine/platform/window.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/engine.h"

namespace engine {

namespace {

// Halves round up: 607.5 becomes 608.
int roundPx(float v) { return int(std::floor(v + 0.5f)); }

}  // namespace

Viewport Viewport::letterbox(int outputW, int outputH, Vec2 canvas) {
    Viewport v;
    if (outputW <= 0 || outputH <= 0) return v;
    // The tighter side sets the scale. For a 1920 × 1080 output and a 720 × 1280 canvas the ratios
    // are 2.67 and 0.84375, so the viewport is 608 × 1080 with x = 656.
    v.scale = std::min(float(outputW) / canvas.x, float(outputH) / canvas.y);
    v.w = std::clamp(roundPx(canvas.x * v.scale), 1, outputW);
    v.h = std::clamp(roundPx(canvas.y * v.scale), 1, outputH);
    v.x = (outputW - v.w) / 2;
    v.y = (outputH - v.h) / 2;
    return v;
}

void WindowPresence::apply(WindowEvent::Kind kind) {
    using Kind = WindowEvent::Kind;
    switch (kind) {
        case Kind::FocusLost:
            if (focusCounts) unfocused = true;
            break;
        case Kind::FocusGained:
            unfocused = false;
            break;
        case Kind::Hidden:
            minimised = true;
            break;
        case Kind::Shown:
            // Back from hidden or minimised is back, focus or not; a show of a window that never
            // went (a window manager's state change, a maximise) leaves the focus as it was.
            if (minimised) unfocused = false;
            minimised = false;
            break;
        default:
            break;
    }
}

void WindowInput::resize(Engine& engine, int outputW, int outputH) {
    if (outputW <= 0 || outputH <= 0) return;
    // The canvas size is read here, so a change to it reaches the viewport at the next resize.
    viewport_ = Viewport::letterbox(outputW, outputH, engine.platform().canvasSize());
    engine.platform().setScreenSize(viewport_.w, viewport_.h);
}

Vec2 WindowInput::toViewport(Vec2 output) const {
    const float px = output.x - float(viewport_.x);
    const float py = output.y - float(viewport_.y);
    return {px, float(viewport_.h) - py};
}

void WindowInput::handle(Engine& engine, const WindowEvent& ev) {
    using Kind = WindowEvent::Kind;
    Input& in = engine.input();
    // Taken before the event is applied; the focus and visibility cases ask the presence again
    // afterwards.
    const bool away = presence_.away();
    switch (ev.kind) {
        case Kind::Quit:
            quit_ = true;
            break;
        case Kind::Resized:
            resize(engine, ev.width, ev.height);
            redraw_ = true;
            break;
        case Kind::Exposed:
            redraw_ = true;
            break;
        case Kind::FocusLost:
        case Kind::FocusGained:
        case Kind::Hidden:
        case Kind::Shown:
            presence_.apply(ev.kind);
            if (presence_.away()) {
                // Forgetting the held button or finger makes its later release a no-op, so the
                // engine gets no second pointerUp for it.
                buttonDown_ = fingerDown_ = false;
                in.pointerUp();
            }
            break;
        case Kind::MouseDown:
            if (away || buttonDown_ || fingerDown_) break;
            buttonDown_ = true;
            button_ = ev.id;
            in.pointerDown(toViewport(ev.position));
            break;
        case Kind::MouseUp:
            if (!buttonDown_ || ev.id != button_) break;
            buttonDown_ = false;
            // The release may be somewhere no move reported, so the pointer is brought there
            // before it lifts.
            in.pointerMove(toViewport(ev.position));
            in.pointerUp();
            break;
        case Kind::MouseMove:
            if (fingerDown_) break;
            in.pointerMove(toViewport(ev.position));
            break;
        case Kind::TouchDown:
            if (fingerDown_ || buttonDown_ || away) break;
            fingerDown_ = true;
            finger_ = ev.id;
            in.pointerDown(toViewport(ev.position));
            break;
        case Kind::TouchMove:
        case Kind::TouchUp:
            if (!fingerDown_ || ev.id != finger_) break;
            in.pointerMove(toViewport(ev.position));
            if (ev.kind == Kind::TouchUp) {
                in.pointerUp();
                fingerDown_ = false;
            }
            break;
        case Kind::Key:
            if (!away) in.keyDown(ev.key);
            break;
    }
}

bool WindowInput::finishBatch(Engine& engine) {
    const bool away = presence_.away();
    // Compared with the engine's own state, so setSuspended is called just on a change.
    if (away != engine.suspended()) {
        if (away) redraw_ = true;
        engine.setSuspended(away);
    }
    // Reading the quit clears it: one Quit makes one batch return false.
    return !std::exchange(quit_, false);
}

bool WindowInput::takeRedraw() { return std::exchange(redraw_, false); }

}  // namespace engine
