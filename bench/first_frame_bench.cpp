// Launch to the first drawn frame in a window. (a) In this process, as `quorl` does it: the engine,
// the window and its renderer (SDL's dummy video driver and software renderer unless
// SDL_VIDEODRIVER says otherwise), the game's start (data, templates, the headers of the art), one
// frame and its drawing (which waits for the boot screen's pictures, decoded side by side); each phase is a
// counter in milliseconds, the time is the whole. (b) The `quorl` program itself, from its start to its first
// presented frame, which SDL's dummy driver writes out as a picture when asked to
// (SDL_VIDEO_DUMMY_SAVE_FRAMES): process start, libraries and all.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/game_glue.h"
#include "engine/engine.h"
#include "engine/render/sdl_presenter.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_FirstFrame(benchmark::State& state) {
    double engineMs = 0, windowMs = 0, startMs = 0, frameMs = 0, drawMs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        engine::EngineConfig config{};
        config.assets = QUORL_SOURCE_ASSETS;
        config.audio = engine::Audio::Mode::Device;
        config.quietLog = true;
        auto eng = std::make_unique<engine::Engine>(config);
        app::registerGameComponents(*eng);
        const auto t1 = Clock::now();
        auto window = std::make_unique<engine::SdlPresenter>(engine::SdlPresenter::Mode::Window, 450, 800);
        window->attach(*eng);
        eng->resources().setDecodeAhead(true);  // as the game's window does
        const auto t2 = Clock::now();
        app::startGame(*eng);
        const auto t3 = Clock::now();
        eng->frame(16667);
        const auto t4 = Clock::now();
        window->draw(eng->scene());
        const auto t5 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t5 - t0).count());

        auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
        engineMs += ms(t0, t1);
        windowMs += ms(t1, t2);
        startMs += ms(t2, t3);
        frameMs += ms(t3, t4);
        drawMs += ms(t4, t5);
        state.PauseTiming();
        window.reset();
        app::stopGame();
        eng.reset();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["engine_ms"] = engineMs / n;
    state.counters["window_ms"] = windowMs / n;
    state.counters["start_ms"] = startMs / n;
    state.counters["frame_ms"] = frameMs / n;
    state.counters["draw_ms"] = drawMs / n;
}
BENCHMARK(BM_FirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

extern "C" char** environ;

void BM_LaunchToFirstFrame(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("quorl_launch_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path shot = dir / "SDL_window1-00000001.bmp";
    setenv("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1", 1);
    const char* argv[] = {QUORL_BINARY, "--memory-store", "--seed", "7", nullptr};
    for (auto _ : state) {
        fs::remove(shot);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const auto t0 = Clock::now();
        const int rc = posix_spawn(&pid, QUORL_BINARY, &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            state.SkipWithError("cannot start quorl");
            break;
        }
        bool seen = false;
        while (!(seen = fs::exists(shot)) && Clock::now() - t0 < std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        const auto t1 = Clock::now();
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        if (!seen) {
            state.SkipWithError("quorl drew no frame within 10 s");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    unsetenv("SDL_VIDEO_DUMMY_SAVE_FRAMES");
    fs::remove_all(dir);
}
BENCHMARK(BM_LaunchToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_RENDER_VSYNC", "0", 0);
    // The launched program draws its window on the dummy driver, which it otherwise refuses.
    setenv("QUORL_ALLOW_NO_DISPLAY", "1", 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
