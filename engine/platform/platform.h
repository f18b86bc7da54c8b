#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

/// The canvas every UI is authored for: 720 units across and 1280 tall (the desktop's window
/// letterboxes it). A phone's browser gives the canvas its screen's shape around it: a taller screen
/// adds height, a wider one (a tablet) width.
inline constexpr Vec2 kCanvasSize{720, 1280};

/// What the device tells the game: its language, screen, build kind, and the calls that reach
/// outside (a web address, vibration and haptics). The desktop has no vibration hardware, so those
/// calls are recorded for tests and the script driver.
class Platform {
public:
    /// The system language as an engine language name ("English", "ChineseSimplified", ...).
    const std::string& languageName() const { return language_; }
    void setLanguageName(std::string name) { language_ = std::move(name); }
    /// Maps a POSIX locale ("zh_CN.UTF-8") to a language name; unknown ones give "Unknown".
    static std::string languageFromLocale(const std::string& locale);
    /// The language of the current environment (LC_ALL, LC_MESSAGES, LANG).
    static std::string systemLanguage();

    /// The game's viewport in pixels (the letterboxed canvas area).
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    void setScreenSize(int w, int h) {
        width_ = w;
        height_ = h;
    }
    /// The canvas in units: kCanvasSize unless the platform gave it another size.
    Vec2 canvasSize() const { return canvas_; }
    void setCanvasHeight(float h) { canvas_.y = h; }
    void setCanvasSize(Vec2 size) { canvas_ = size; }
    /// A viewport pixel (origin bottom left) in canvas world units (origin at the canvas centre).
    Vec2 screenToWorld(Vec2 px) const;
    Vec2 worldToScreen(Vec2 world) const;

    bool developmentBuild() const { return dev_; }
    void setDevelopmentBuild(bool d) { dev_ = d; }

    /// Opens a web address with xdg-open, started directly with an argument vector (no shell).
    /// When launching is off (headless, tests) the address is only recorded.
    void openUrl(const std::string& url);
    void setLaunchEnabled(bool on) { launch_ = on; }
    /// The program openUrl starts (xdg-open; tests use another).
    void setLauncher(std::string program) { launcher_ = std::move(program); }
    const std::vector<std::string>& openedUrls() const { return urls_; }
    /// Collects launched programs that have ended, without waiting (the engine calls it each frame),
    /// so none stays behind as a zombie; returns how many are still running.
    size_t reapLaunched();

    /// The device's plain vibration, and the haptics calls ("selection", "prepare", "release").
    void vibrate();
    void haptic(const std::string& kind);
    /// Vibrations and haptics since the last call, one name each ("vibrate", "haptic selection").
    std::vector<std::string> takeHaptics();

private:
    std::string language_ = "English";
    int width_ = 720, height_ = 1280;
    Vec2 canvas_ = kCanvasSize;
    bool dev_ = false;
    bool launch_ = false;
    std::string launcher_ = "xdg-open";
    std::vector<int> launched_;  // pids not yet reaped
    std::vector<std::string> urls_;
    std::vector<std::string> haptics_;
};

}  // namespace engine
