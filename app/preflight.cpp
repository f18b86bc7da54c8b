#include "app/preflight.h"

#include <SDL.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/core/asset_error.h"
#include "engine/resources/resources.h"

namespace app {

namespace {
bool set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}
bool isStandIn(const std::string& driver) { return driver == "offscreen" || driver == "dummy"; }
}  // namespace

std::ifstream openScript(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) throw std::runtime_error(path + ": no such script file");
    if (std::filesystem::is_directory(status))
        throw std::runtime_error(path + ": is a folder, not a script file");
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot open the script");
    return in;
}

void checkAssetsFolder(const std::filesystem::path& dir, bool given) {
    const std::string what = (given ? "--assets " : "assets folder ") + dir.string();
    std::error_code ec;
    const auto status = std::filesystem::status(dir, ec);
    if (!std::filesystem::exists(status)) throw std::runtime_error(what + ": no such folder");
    if (!std::filesystem::is_directory(status)) throw std::runtime_error(what + ": not a folder");
    std::filesystem::directory_iterator it(dir, ec);
    if (ec) throw std::runtime_error(what + ": cannot be read: " + ec.message());
    if (it == std::filesystem::directory_iterator()) throw std::runtime_error(what + ": the folder is empty");
}

void checkTemplate(const std::filesystem::path& assets, const std::string& path) {
    try {
        engine::Resources::checkPath(path);
    } catch (const engine::AssetError& e) {
        throw std::runtime_error(std::string("--template ") + e.what());
    }
    const auto file = assets / (path + ".json");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw std::runtime_error("--template " + path + ": no such template (" + file.string() + ")");
}

void requireDisplay() {
    static const std::string kNoDisplay = "no display: run with a display, or use --headless";
    // Measuring tools run the real window on SDL's stand-in driver on purpose (it can save frames).
    if (set("QUORL_ALLOW_NO_DISPLAY")) return;
    // A driver named in SDL_VIDEODRIVER (say kmsdrm on a console) needs no display server.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool named = driver && *driver;
    if (named ? isStandIn(driver) : !set("DISPLAY") && !set("WAYLAND_DISPLAY"))
        throw std::runtime_error(kNoDisplay);
    // SDL may still find no real display and fall back to drawing nowhere: start its video to see
    // which driver it picks, then leave SDL as it was (all of it, when nothing else was up, so
    // what the probe opened, such as its D-Bus connection, is closed too).
    const Uint32 wasUp = SDL_WasInit(SDL_INIT_EVERYTHING);
    auto restore = [wasUp] {
        if (wasUp == 0)
            SDL_Quit();
        else if (!(wasUp & SDL_INIT_VIDEO))
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    };
    if (!(wasUp & SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const std::string why = SDL_GetError();
        restore();
        throw std::runtime_error(kNoDisplay + " (" + why + ")");
    }
    const char* current = SDL_GetCurrentVideoDriver();
    const bool standIn = !current || isStandIn(current);
    restore();
    if (standIn) throw std::runtime_error(kNoDisplay);
}

}  // namespace app
