/*
 * Opens an SDL window and turns SDL's event queue into WindowEvents, which input_ acts on for the
 * engine. The constructor measures the window once; attach() measures again, since a renderer made
 * in between can change the output size, and passes that size on. The scale measure() stores is
 * what toOutput() applies to mouse and touch positions, so it has to be refreshed before positions
 * that follow a resize are converted.
 */
#include "engine/render/sdl_window.h"

#include <SDL.h>

#include <string_view>

#include "engine/core/asset_error.h"
#include "engine/engine.h"

namespace engine {

SdlWindow::SdlWindow(const char* title, int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw AssetError(std::string("cannot start SDL video: ") + SDL_GetError());
    videoInit_ = true;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // A GL renderer named up front (the browser's WebGL) gets a window made for it: otherwise the
    // renderer destroys the window and makes it again, with a new GL context, to get one.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (driver && std::string_view(driver).starts_with("opengl")) {
        flags |= SDL_WINDOW_OPENGL;
        // GL attributes are read when a window is created, so they must all be set before
        // SDL_CreateWindow.
        if (std::string_view(driver) == "opengles2") {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        }
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // everything is drawn in order, in 2D
    }
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        // The message is copied before the shutdown below, which may overwrite SDL's error text.
        // The video subsystem is released here because the destructor does not run when a
        // constructor throws.
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw AssetError("cannot open the window: " + why);
    }
    SDL_SetWindowMinimumSize(window_, 180, 320);
    measure();
}

SdlWindow::~SdlWindow() {
    SDL_DestroyWindow(window_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::measure() {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_Renderer* renderer = SDL_GetRenderer(window_);
    // Without a renderer, or when its size query fails, the window's own pixel size stands in.
    if (!renderer || SDL_GetRendererOutputSize(renderer, &ow, &oh) != 0)
        SDL_GetWindowSizeInPixels(window_, &ow, &oh);
    // With no usable output size the last good size and scale stay in force.
    if (ow <= 0 || oh <= 0) return;
    outputW_ = ow;
    outputH_ = oh;
    pointScaleX_ = pointScaleY_ = 1;
    if (ww > 0 && wh > 0) {
        // A window 400 units wide with an 800 pixel output gives a scale of 2, so a click at x =
        // 150 lands on output pixel 300.
        pointScaleX_ = float(ow) / float(ww);
        pointScaleY_ = float(oh) / float(wh);
    }
}

void SdlWindow::attach(Engine& engine) {
    measure();
    input_.resize(engine, outputW_, outputH_);
}

Vec2 SdlWindow::toOutput(float windowX, float windowY) const {
    return {windowX * pointScaleX_, windowY * pointScaleY_};
}

// `out` counts only when this returns true: some paths set its kind and then return false. The
// caller reuses one object, so fields a kind does not set may hold values from an earlier event.
bool SdlWindow::translate(const SDL_Event& ev, WindowEvent& out) {
    using Kind = WindowEvent::Kind;
    switch (ev.type) {
        case SDL_QUIT:
            out.kind = Kind::Quit;
            return true;
        case SDL_WINDOWEVENT:
            if (ev.window.windowID != SDL_GetWindowID(window_)) return false;
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    // Measured before the size is reported, so pointer events later in the same
                    // batch already use the new scale.
                    measure();
                    out.kind = Kind::Resized;
                    out.width = outputW_;
                    out.height = outputH_;
                    return true;
                case SDL_WINDOWEVENT_EXPOSED:
                    out.kind = Kind::Exposed;
                    return true;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    out.kind = Kind::FocusLost;
                    return true;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    out.kind = Kind::FocusGained;
                    return true;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    out.kind = Kind::Hidden;
                    return true;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    out.kind = Kind::Shown;
                    return true;
                default:
                    return false;
            }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as fingers; SDL's mouse copies of them are dropped.
            if (ev.button.which == SDL_TOUCH_MOUSEID) return false;
            out.kind = ev.type == SDL_MOUSEBUTTONDOWN ? Kind::MouseDown : Kind::MouseUp;
            out.id = ev.button.button;
            out.position = toOutput(float(ev.button.x), float(ev.button.y));
            return true;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) return false;
            out.kind = Kind::MouseMove;
            out.position = toOutput(float(ev.motion.x), float(ev.motion.y));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            out.kind = ev.type == SDL_FINGERDOWN ? Kind::TouchDown
                       : ev.type == SDL_FINGERUP ? Kind::TouchUp
                                                 : Kind::TouchMove;
            out.id = ev.tfinger.fingerId;
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window_, &ww, &wh);
            // SDL gives finger positions as fractions of the window, so they become window units
            // first: 0.5 across 400 units is 200, or 400 pixels at a scale of 2.
            out.position = toOutput(ev.tfinger.x * float(ww), ev.tfinger.y * float(wh));
            return true;
        }
        case SDL_KEYDOWN: {
            // Dropping repeats also keeps a held F11 from flipping full screen back and forth.
            if (ev.key.repeat) return false;
            const SDL_Keycode k = ev.key.keysym.sym;
            if (k == SDLK_F11) {
                const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                return false;
            }
            out.kind = Kind::Key;
            if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
                out.key = "Escape";  // a phone's back gesture arrives as AC Back
                return true;
            }
            if (k < SDLK_a || k > SDLK_z) return false;
            // SDL's letter keycodes are consecutive lower-case ASCII, so SDLK_c is 2 past SDLK_a
            // and gives "C".
            out.key.assign(1, char('A' + (k - SDLK_a)));
            return true;
        }
        default:
            return false;
    }
}

// Drains the whole queue before closing the batch; the result is whatever finishBatch() reports.
bool SdlWindow::pumpEvents(Engine& engine) {
    SDL_Event ev;
    WindowEvent event;
    while (SDL_PollEvent(&ev))
        if (translate(ev, event)) input_.handle(engine, event);
    return input_.finishBatch(engine);
}

// Passing null leaves the event that ended the wait in the queue, for the next pumpEvents() to
// read.
void SdlWindow::waitForEvent(int timeoutMs) { SDL_WaitEventTimeout(nullptr, timeoutMs); }

}  // namespace engine
