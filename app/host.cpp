#include "app/host.h"

#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

#include "app/game_glue.h"
#include "engine/render/sdl_presenter.h"
#include "engine/time/frame_pacer.h"

namespace app {

namespace {
quorl::SettingsSources settingsSources(const Options& o, const std::filesystem::path& assets) {
    quorl::SettingsSources src;
    const auto data = findDataDir(o);
    src.shipped = assets / "settings.json";
    src.inDataFolder = data / "settings.json";
    src.explicitFile = o.settingsFile;
    if (const char* key = std::getenv("QUORL_SDK_KEY")) src.envSdkKey = key;
    src.remoteConfigUrl = o.remoteConfigUrl;
    if (!o.memoryStore) src.dataFolder = data;
    return src;
}

engine::EngineConfig makeConfig(const Options& o, const std::filesystem::path& exe) {
    engine::EngineConfig c;
    c.assets = findAssets(o, exe);
    if (!o.memoryStore) c.storeFile = findDataDir(o) / "prefs.sqlite";
    c.screenWidth = o.screenWidth;
    c.screenHeight = o.screenHeight;
    c.seed = o.seed ? *o.seed : uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
    c.language = o.language ? *o.language : engine::Platform::systemLanguage();
    c.developmentBuild = o.dev;
    c.audio = o.headless ? engine::Audio::Mode::Recording : engine::Audio::Mode::Device;
    // The bot's runs write their lines to stdout; the log would only slow them (--log still gets it).
    c.quietLog = o.autoplay.has_value();
    return c;
}
}  // namespace

Host::Host(const Options& options, const std::filesystem::path& exe) : options_(options) {
    // The settings are read before the engine opens the player's record, so a bad settings file
    // stops the launch with nothing written; what they log goes to the engine's log once it is up.
    engine::Log settingsLog;
    settingsLog.setQuiet(true);
    settings_ = quorl::LoadSettings(settingsSources(options, findAssets(options, exe)), settingsLog);
    engine_ = std::make_unique<engine::Engine>(makeConfig(options, exe));
    // A script may ask about any line since the start; its driver lets go of what it never will.
    if (options.script) engine_->log().keepFrom(0);
    if (options.logFile && !engine_->log().openFile(*options.logFile))
        throw engine::AssetError(*options.logFile + ": cannot open the log file");
    engine_->platform().setLaunchEnabled(!options.headless);
    for (const auto& [key, value] : options.prefs) engine_->store().set(key, value);
    for (const auto& line : settingsLog.lines()) engine_->log().write(line.level, line.text);
    registerGameComponents(*engine_);
}

Host::~Host() {
    stopGame();
    offscreen_.reset();
    engine_.reset();
}

void Host::start() {
    if (options_.templatePath)
        engine_->resources().instantiate(*options_.templatePath, nullptr);
    else {
        quorl::BindGameSettings(settings_);
        startGame(*engine_);
    }
}

void Host::runFrames(int n) {
    // 60 frames per second of simulated real time, spread exactly over each second.
    for (int i = 0; i < n; ++i) {
        const int64_t before = int64_t(frames_ * 1000000 / 60);
        ++frames_;
        const int64_t after = int64_t(frames_ * 1000000 / 60);
        engine_->frame(after - before);
        if (afterFrame_) afterFrame_();
    }
}

void Host::screenshot(const std::filesystem::path& file) {
    if (!offscreen_)
        offscreen_ = std::make_unique<engine::SdlPresenter>(engine::SdlPresenter::Mode::Offscreen,
                                                            options_.screenWidth, options_.screenHeight);
    offscreen_->saveScreenshot(engine_->scene(), file);
}

int Host::runWindow() {
    engine::SdlPresenter window(engine::SdlPresenter::Mode::Window, options_.windowWidth,
                                options_.windowHeight, "Quorl");
    window.attach(*engine_);
    // A window draws what it names: each screen's pictures decode side by side as it is built.
    engine_->resources().setDecodeAhead(true);
    // The record's checkpoints sync two files: not on the thread that draws the frames.
    engine_->store().setBackgroundCheckpoints(true);
    start();
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    bool firstFrame = true;
    const auto sinceLast = [&] {
        return std::chrono::duration_cast<std::chrono::microseconds>(clock::now() - last).count();
    };
    engine::FramePacer pacer(window.displayHz());
    pacer.frameStarted(0);
    while (window.pumpEvents(*engine_)) {
        if (engine_->suspended()) {
            // Away: nothing runs, the last frame stays up, and the time away is no frame's.
            if (window.takeRedraw()) window.draw(engine_->scene());
            window.waitForEvent(250);
            last = clock::now();
            continue;
        }
        const int64_t us = sinceLast();
        last = clock::now();
        pacer.frameStarted(0);
        engine_->frame(us);
        window.draw(engine_->scene());
        // The boot screen is up: the art named so far (the routes', the flags) decodes behind it.
        if (std::exchange(firstFrame, false)) engine_->resources().prefetchNamedPictures();
        // Where vsync is not honoured the loop would spin; still screens need fewer frames.
        if (const int64_t sleep = pacer.afterPresent(sinceLast(), engine_->stillFrames(), window.presented());
            sleep > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(sleep));
    }
    return 0;
}

int Host::runHeadless() {
    start();
    if (!options_.seconds) {
        for (;;) runFrames(60);
    }
    runFrames(int(*options_.seconds * 60 + 0.5));
    return 0;
}

}  // namespace app
