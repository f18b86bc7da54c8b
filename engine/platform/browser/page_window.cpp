#include "engine/platform/browser/page_window.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <utility>

#include "engine/engine.h"

// The canvas's top left corner in the page's CSS pixels (mouse events are the window's, so a drag
// that leaves the canvas still ends).
EM_JS(void, quorl_canvas_origin, (const char* selector, double* x, double* y), {
    const r = document.querySelector(UTF8ToString(selector)).getBoundingClientRect();
    HEAPF64[x >> 3] = r.left;
    HEAPF64[y >> 3] = r.top;
});

// The back gesture: a move in the page's own history calls the game, saying whether the entry now
// current is the page's (a move the page made itself to drop its entry is skipped). A page loaded
// onto its entry makes it a plain one (a reload there goes back onto the entry before it first, in
// the page's shell): the entry before belonged to the page that was, and going back to it would load
// the game again.
EM_JS(void, quorl_history_listen, (), {
    if (history.state && history.state.quorlBack) history.replaceState(null, "");
    Module.quorlHistorySkip = 0;
    addEventListener(
        "popstate", function(e) {
            if (Module.quorlHistorySkip > 0) {
                Module.quorlHistorySkip--;
                return;
            }
            _quorl_page_history(e.state && e.state.quorlBack ? 1 : 0);
        });
});

EM_JS(void, quorl_history_hold, (int on), {
    if (on) {
        history.pushState({quorlBack : true}, "");
    } else {
        Module.quorlHistorySkip++;
        history.back();
    }
});

namespace engine {

namespace {

PageWindow* thePage = nullptr;

}  // namespace

struct PageEvents {
    static EM_BOOL touch(int type, const EmscriptenTouchEvent* e, void* self) {
        auto& w = *static_cast<PageWindow*>(self);
        using Kind = WindowEvent::Kind;
        const Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? Kind::TouchDown
                          : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Kind::TouchMove
                                                               : Kind::TouchUp;  // end or cancel
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            WindowEvent ev;
            ev.kind = kind;
            ev.id = t.identifier;
            ev.position = w.toOutput(double(t.targetX), double(t.targetY));
            w.push(std::move(ev));
        }
        return EM_TRUE;  // no scroll, zoom or mouse copies of the touch
    }

    static EM_BOOL mouse(int type, const EmscriptenMouseEvent* e, void* self) {
        auto& w = *static_cast<PageWindow*>(self);
        using Kind = WindowEvent::Kind;
        double left = 0, top = 0;
        quorl_canvas_origin(w.selector_, &left, &top);
        WindowEvent ev;
        ev.kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? Kind::MouseDown
                  : type == EMSCRIPTEN_EVENT_MOUSEUP ? Kind::MouseUp
                                                     : Kind::MouseMove;
        ev.id = e->button;
        ev.position = w.toOutput(double(e->clientX) - left, double(e->clientY) - top);
        w.push(std::move(ev));
        return EM_FALSE;
    }

    static EM_BOOL key(int, const EmscriptenKeyboardEvent* e, void* self) {
        auto& w = *static_cast<PageWindow*>(self);
        if (e->repeat || e->ctrlKey || e->metaKey || e->altKey) return EM_FALSE;
        WindowEvent ev;
        ev.kind = WindowEvent::Kind::Key;
        if (std::strcmp(e->key, "Escape") == 0) {
            ev.key = "Escape";
        } else if (e->key[0] && !e->key[1] &&
                   ((e->key[0] >= 'a' && e->key[0] <= 'z') || (e->key[0] >= 'A' && e->key[0] <= 'Z'))) {
            ev.key.assign(1, char(e->key[0] & ~0x20));
        } else {
            return EM_FALSE;
        }
        w.push(std::move(ev));
        return EM_TRUE;
    }

    static EM_BOOL focus(int type, const EmscriptenFocusEvent*, void* self) {
        auto& w = *static_cast<PageWindow*>(self);
        WindowEvent ev;
        ev.kind =
            type == EMSCRIPTEN_EVENT_BLUR ? WindowEvent::Kind::FocusLost : WindowEvent::Kind::FocusGained;
        w.push(std::move(ev));
        return EM_FALSE;
    }

    static EM_BOOL visibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
        auto& w = *static_cast<PageWindow*>(self);
        WindowEvent ev;
        ev.kind = e->hidden ? WindowEvent::Kind::Hidden : WindowEvent::Kind::Shown;
        w.push(std::move(ev));
        // A hidden page gets no frames: the game is suspended (its sound paused) now. Back on
        // screen, the next frame resumes it.
        if (e->hidden && w.engine_) w.pumpEvents(*w.engine_);
        return EM_FALSE;
    }
};

PageWindow::PageWindow(const char* selector, int outputW, int outputH)
    : selector_(selector), outputW_(outputW), outputH_(outputH) {
    thePage = this;
    // A page is away only when hidden: a blur (another window, the address bar, devtools) leaves
    // the game running.
    input_.setPauseOnFocusLoss(false);
    emscripten_set_touchstart_callback(selector, this, EM_FALSE, PageEvents::touch);
    emscripten_set_touchmove_callback(selector, this, EM_FALSE, PageEvents::touch);
    emscripten_set_touchend_callback(selector, this, EM_FALSE, PageEvents::touch);
    emscripten_set_touchcancel_callback(selector, this, EM_FALSE, PageEvents::touch);
    emscripten_set_mousedown_callback(selector, this, EM_FALSE, PageEvents::mouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, PageEvents::mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, PageEvents::mouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, PageEvents::key);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, PageEvents::focus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, PageEvents::focus);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, PageEvents::visibility);
    quorl_history_listen();
}

PageWindow::~PageWindow() {
    // Clearing a target's callback clears every one registered on it through the same API.
    emscripten_set_touchstart_callback(selector_, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchmove_callback(selector_, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchend_callback(selector_, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchcancel_callback(selector_, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousedown_callback(selector_, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    if (thePage == this) thePage = nullptr;
}

void PageWindow::attach(Engine& engine) {
    engine_ = &engine;
    input_.resize(engine, outputW_, outputH_);
}

Vec2 PageWindow::toOutput(double cssX, double cssY) const {
    double w = 0, h = 0;
    if (emscripten_get_element_css_size(selector_, &w, &h) != EMSCRIPTEN_RESULT_SUCCESS || w <= 0 || h <= 0)
        return {float(cssX), float(cssY)};
    return {float(cssX * outputW_ / w), float(cssY * outputH_ / h)};
}

void PageWindow::push(WindowEvent event) { queue_.push_back(std::move(event)); }

bool PageWindow::pumpEvents(Engine& engine) {
    // Handling an event may not add one, but take the batch first all the same.
    std::vector<WindowEvent> batch;
    batch.swap(queue_);
    for (const WindowEvent& ev : batch) input_.handle(engine, ev);
    return input_.finishBatch(engine);
}

void PageWindow::holdBack(bool on) {
    if (on == backHeld_) return;
    backHeld_ = on;
    quorl_history_hold(on ? 1 : 0);
}

void PageWindow::historyMoved(bool onOwnEntry) {
    // Back over the page's entry is the game's Escape (the entry comes back once the game holds
    // the gesture again); forward onto it holds it again.
    if (backHeld_ && !onOwnEntry) {
        WindowEvent ev;
        ev.kind = WindowEvent::Kind::Key;
        ev.key = "Escape";
        push(std::move(ev));
    }
    backHeld_ = onOwnEntry;
}

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void quorl_page_history(int onOwnEntry) {
    if (engine::thePage) engine::thePage->historyMoved(onOwnEntry != 0);
}
