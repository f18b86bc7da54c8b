#pragma once
// The SDL half of a window: opens it and turns SDL's events into WindowEvents for a WindowInput.
// The header stays free of SDL, like the presenter's.

#include "engine/platform/window.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class SdlWindow final : public Window {
public:
    /// A resizable window of `width` × `height` window units, titled `title`. Throws AssetError with
    /// SDL's message on failure.
    SdlWindow(const char* title, int width, int height);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* handle() const { return window_; }
    /// Re-reads the window's size and its drawable's (the renderer's output, once there is one).
    void measure();
    /// Tells the engine the viewport's size, so pointer positions map onto the canvas.
    void attach(Engine& engine);
    int outputWidth() const { return outputW_; }
    int outputHeight() const { return outputH_; }
    const Viewport& viewport() const { return input_.viewport(); }

    /// Also follows F11 (full screen); keys other than letters are not the game's.
    bool pumpEvents(Engine& engine) override;
    void waitForEvent(int timeoutMs) override;
    bool takeRedraw() override { return input_.takeRedraw(); }

private:
    /// One SDL event as a WindowEvent; false when it is not the game's.
    bool translate(const SDL_Event& ev, WindowEvent& out);
    /// A point in window units as output pixels.
    Vec2 toOutput(float windowX, float windowY) const;

    SDL_Window* window_ = nullptr;
    bool videoInit_ = false;
    float pointScaleX_ = 1, pointScaleY_ = 1;  // output pixels per window unit (high-DPI)
    int outputW_ = 0, outputH_ = 0;
    WindowInput input_;
};

}  // namespace engine
