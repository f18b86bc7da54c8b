// quorl in a browser page. The page (web/shell.html) turns its query into the command line, sizes
// the canvas and mounts the record's folder on IndexedDB before this runs; from then on the
// browser calls one frame per display refresh, and window.quorl.command() reaches the script
// driver one line at a time.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <malloc.h>

#include <chrono>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/game_glue.h"
#include "app/host.h"
#include "app/options.h"
#include "app/script.h"
#include "engine/platform/browser/page_window.h"
#include "engine/render/dynamic_resolution.h"
#include "engine/render/sdl_presenter.h"

namespace {

struct Page {
    std::unique_ptr<app::Host> host;
    std::unique_ptr<engine::SdlPresenter> presenter;  // draws into the page's canvas
    std::unique_ptr<engine::PageWindow> window;       // the canvas's events
    std::unique_ptr<engine::DynamicResolution> resolution;  // the backing store's pixel ratio
    std::ostringstream scriptOut;
    std::unique_ptr<app::ScriptSession> script;
    std::chrono::steady_clock::time_point last;
    bool drawn = false;
    uint64_t syncedCommits = 0;
    bool refusalTold = false;
};
Page* page = nullptr;

// A named moment of the start-up on the page's timeline (performance.mark), so the page can say
// where the time to the first frame went.
void mark(const char* name) {
    EM_ASM({ performance.mark(UTF8ToString($0)); }, name);
}

// A browser language tag ("zh-CN", "en") as the engine's language name; a name passes as it is.
std::string languageName(const std::string& v) {
    const bool tag =
        v.find_first_of("-_") != std::string::npos ||
        (v.size() <= 3 && v.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos);
    if (!tag) return v;
    std::string locale = v;
    for (char& c : locale)
        if (c == '-') c = '_';
    return engine::Platform::languageFromLocale(locale);
}

// The record reaches IndexedDB after every frame that committed a set (the browser copies the
// folder in the background; the page queues a copy asked for while one is under way).
void syncRecord(Page& p) {
    const uint64_t commits = p.host->engine().store().commits();
    if (commits == p.syncedCommits) return;
    p.syncedCommits = commits;
    EM_ASM({ Module.quorlSync(); });
}

// Sizes SDL's window, and so the canvas, in `w` × `h` backing pixels drawn at `ratio` per CSS pixel:
// SDL reads a pixel ratio of one from then on, so its GL drawable (the window's size times that
// ratio) is the canvas to the pixel, and the renderer's viewport follows it. SDL works the drawable
// out apart from the canvas it sizes, from the window's whole points times a float ratio; when the
// two part by a pixel, the viewport (anchored at GL's bottom left) leaves the canvas's top rows and
// right column to the clear colour.
void sizeBacking(SDL_Window* window, float ratio, int w, int h) {
    EM_ASM({ Module.quorlSetRatio($0); }, ratio);
    SDL_SetWindowMinimumSize(window, 1, 1);
    SDL_SetWindowSize(window, w, h);
    SDL_RenderSetViewport(SDL_GetRenderer(window), nullptr);
}

// Draws at `ratio` backing pixels per CSS pixel from this frame on. The page gives the canvas's
// pixels at that ratio (its height kept to the game's shape, so the game fills it to the pixel);
// the presenter reads the new output every frame. Only the pixels per canvas unit change: the
// game's screen, its canvas units and the pointer's mapping stay as they were at start-up (the
// rules read the screen once), and labels are rendered again at their new pixel size.
void setBacking(Page& p, float ratio) {
    const int before[2] = {p.presenter->outputWidth(), p.presenter->outputHeight()};
    const int w = EM_ASM_INT({ return Module.quorlBackingAt($0)[0]; }, ratio);
    const int h = EM_ASM_INT({ return Module.quorlBackingAt($0)[1]; }, ratio);
    sizeBacking(p.presenter->window(), ratio, w, h);
    EM_ASM({ Module.quorlBackingStepped($0, $1, $2, $3); }, ratio, before[0], before[1],
           double(p.resolution->lastMedianUs()));
}

void frame() {
    Page& p = *page;
    engine::Engine& e = p.host->engine();
    const bool away = e.suspended();
    p.window->pumpEvents(e);
    const auto now = std::chrono::steady_clock::now();
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(now - p.last).count();
    p.last = now;
    if (e.suspended()) {
        p.resolution->interrupt();
        if (p.window->takeRedraw()) p.presenter->draw(e.scene());
        return;
    }
    // The time away is no frame's; a frame longer than a quarter second (the tab throttled, a
    // debugger) counts as a quarter.
    if (away) us = 0;
    // The interval since the frame before is that frame's; a step comes before this frame is
    // drawn, so the canvas and the viewport drawn into agree between frames. The first frame's
    // interval is the start-up's, not a frame's.
    if (p.drawn) {
        if (const auto ratio = p.resolution->frame(us)) setBacking(p, *ratio);
    }
    e.frame(std::min<int64_t>(us, 250000));
    if (!p.drawn) mark("quorl:first-update");
    p.presenter->draw(e.scene());
    syncRecord(p);
    p.window->holdBack(app::backGestureIsGame(e));
    if (!p.drawn) {
        p.drawn = true;
        EM_ASM({ Module.quorlFirstFrame(); });
    }
}

}  // namespace

extern "C" {

/// Runs one script line; returns {"out": text} or {"error": "script:1: ..."} as JSON, valid until
/// the next call.
EMSCRIPTEN_KEEPALIVE const char* quorl_command(const char* line) {
    static std::string answer;
    nlohmann::json j;
    if (!page) {
        j["error"] = "script:1: the game has not started";
    } else {
        page->scriptOut.str("");
        try {
            page->script->run(line);
            j["out"] = page->scriptOut.str();
        } catch (const std::exception& e) {
            j["error"] = std::string("script:1: ") + e.what();
            j["out"] = page->scriptOut.str();
        }
        syncRecord(*page);
    }
    answer = j.dump();
    return answer.c_str();
}

/// The viewport the game is drawn into, in backing pixels: x, y, width, height.
EMSCRIPTEN_KEEPALIVE const int* quorl_drawn_viewport() {
    static int v[4];
    if (page) {
        const engine::Viewport& vp = page->presenter->viewport();
        v[0] = vp.x, v[1] = vp.y, v[2] = vp.w, v[3] = vp.h;
    }
    return v;
}

/// Bytes of the wasm heap in use by malloc now (the heap itself only grows; this is what is held).
EMSCRIPTEN_KEEPALIVE size_t quorl_heap_in_use() { return size_t(mallinfo().uordblks); }

/// The browser would not keep the record (private mode, quota): said once, in the game's log.
EMSCRIPTEN_KEEPALIVE void quorl_store_refused(const char* why) {
    if (!page || page->refusalTold) return;
    page->refusalTold = true;
    page->host->engine().log().warning(std::string("store: the browser does not keep the record (") + why +
                                       "); this session's record lives in memory only");
}
}

int main(int argc, char** argv) {
    mark("quorl:main");
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        app::Options options = app::parseOptions(args);
        if (options.language) options.language = languageName(*options.language);
        auto p = std::make_unique<Page>();
        p->host = std::make_unique<app::Host>(options, "/quorl");
        mark("quorl:host");
        engine::Engine& e = p->host->engine();
        e.resources().setDecodeAhead(false);
        // The browser draws with WebGL: named, the window is made for it at once; batching stays
        // on (naming a driver turns it off otherwise), so runs of one texture are one draw call.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        p->presenter = std::make_unique<engine::SdlPresenter>(engine::SdlPresenter::Mode::Window,
                                                              options.screenWidth, options.screenHeight);
        mark("quorl:window");
        // The backing store changes only by a step of the frame rate's: the page scales the canvas
        // to the screen, and SDL does not follow the page's size. (SDL has no way to make a
        // browser window fixed in size, and its resize handler would size the canvas from the CSS
        // box, a fraction of a pixel off the game's shape after a rotation: it goes.)
        SDL_SetWindowResizable(p->presenter->window(), SDL_FALSE);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
        // The page's events reach the game through its PageWindow; SDL's copies of them are dropped.
        SDL_SetEventFilter([](void*, SDL_Event*) { return 0; }, nullptr);
        // The backing store SDL made from the page's box, kept, in pixels from here on.
        sizeBacking(p->presenter->window(), float(EM_ASM_DOUBLE({ return Module.quorlBackingRatios[0]; })),
                    EM_ASM_INT({ return Module.canvas.width; }), EM_ASM_INT({ return Module.canvas.height; }));
        // The canvas takes the screen's shape around the 720 × 1280 every screen is laid out for:
        // a screen taller than 9:16 adds height (the phones), a wider one adds width (the tablets),
        // so none is cut and none letterboxed. Its pixels are the backing store's, read once here.
        const int w = p->presenter->outputWidth(), h = p->presenter->outputHeight();
        const float tall = float(h) / float(w);
        const engine::Vec2 design = engine::kCanvasSize;
        e.platform().setCanvasSize(tall >= design.y / design.x ? engine::Vec2{design.x, design.x * tall}
                                                               : engine::Vec2{design.y / tall, design.y});
        p->presenter->attach(e);
        // The pixel ratios the page allows, sharpest (the one in force) first; one when it is fixed.
        std::vector<float> ratios(size_t(EM_ASM_INT({ return Module.quorlBackingRatios.length; })));
        for (size_t i = 0; i < ratios.size(); ++i)
            ratios[i] = float(EM_ASM_DOUBLE({ return Module.quorlBackingRatios[$0]; }, int(i)));
        p->resolution = std::make_unique<engine::DynamicResolution>(ratios);
        p->window = std::make_unique<engine::PageWindow>("#canvas", w, h);
        p->window->attach(e);
        p->script =
            std::make_unique<app::ScriptSession>(*p->host, p->scriptOut, app::ScriptSession::Clock::Real);
        p->host->start();
        mark("quorl:started");
        p->script->markStarted();
        p->syncedCommits = e.store().commits();
        p->last = std::chrono::steady_clock::now();
        page = p.release();
        if (const char* why = reinterpret_cast<const char*>(
                EM_ASM_INT({ return Module.storeRefused ? stringToNewUTF8(Module.storeRefused) : 0; }))) {
            quorl_store_refused(why);
            free(const_cast<char*>(why));
        }
    } catch (const std::exception& e) {
        const std::string text = std::string("quorl: ") + e.what();
        EM_ASM({ Module.quorlFailed(UTF8ToString($0)); }, text.c_str());
        return 1;
    }
    // The browser calls frame() once per display refresh; main returns and the page lives on.
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
