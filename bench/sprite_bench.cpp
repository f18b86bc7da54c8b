// Sprites through our node tree beside SDL's testsprite2 (package libsdl2-tests), on the same
// settings: a 720 × 1280 window on SDL's dummy video driver, the software renderer, N alpha-blended
// 32 × 32 sprites (testsprite2's own icon, its first pixel transparent) moving a pixel a frame.
// Then a tide at the largest stage (bench/tide_scene.h) in the same window: its drawn frame, the
// drawing of one frame alone, and that frame's draw calls recorded and replayed through bare SDL
// calls. Each benchmark's time is one frame (wall time; cpu_ms is the CPU time, which the load of a
// shared machine disturbs much less); the summary at the end gives the ratios:
//   our sprites / testsprite2               the cost of the node tree and presenter on sprites
//   tide frame drawn / replay               the cost of our tree and presenter in a real frame
//   replay / testsprite2 at 1,000 sprites   the cost of what the frame chooses to draw
// Options of its own (besides Google Benchmark's):
//   --testsprite-readings=N   testsprite2 prints its frame rate every 5 s; average N readings (2)
//   --tide-ops                also print the recorded frame's draw calls, each timed, slowest first
//   --tide-shot=FILE.png      also save the recorded tide frame
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/draw_recording.h"
#include "bench/tide_scene.h"
#include "engine/engine.h"
#include "engine/render/sdl_presenter.h"
#include "engine/resources/resources.h"
#include "engine/ui/widgets.h"

extern char** environ;

namespace {

constexpr int kWidth = 720, kHeight = 1280;
constexpr const char* kTestsprite = "/usr/libexec/installed-tests/SDL2/testsprite2";
constexpr const char* kIcon = "/usr/libexec/installed-tests/SDL2/icon.bmp";

int gReadings = 2;
bool gTideOps = false;
std::string gTideShot;
std::map<std::string, double> gFrameMs;  // wall time by benchmark, for the summary
std::map<std::string, double> gCpuMs;    // CPU time by benchmark

double ratio(const std::map<std::string, double>& m, const std::string& a, const std::string& b) {
    const auto x = m.find(a), y = m.find(b);
    return x == m.end() || y == m.end() ? -1 : x->second / y->second;
}

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

/// CPU time of this thread, in milliseconds: what a frame costs, whatever else the machine runs.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

/// CPU time of process `pid` so far (user and system), in milliseconds; negative if unknown.
double processCpuMs(pid_t pid) {
    FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f) return -1;
    char buf[1024];
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    const char* p = std::strrchr(buf, ')');  // fields after the command name, from field 3
    if (!p) return -1;
    unsigned long utime = 0, stime = 0;
    if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
        return -1;
    return double(utime + stime) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// ---------------------------------------------------------------------------------------------
// testsprite2

/// testsprite2's mean frame time over `readings` of its five-second frame-rate reports, and its CPU
/// time per frame over the same span (`cpuMs`); negative with `error` set when it cannot run.
double testspriteFrameMs(int sprites, int readings, double& cpuMs, std::string& error) {
    if (access(kTestsprite, X_OK) != 0) {
        error = std::string(kTestsprite) + " is not installed (package libsdl2-tests)";
        return -1;
    }
    int out[2];
    if (pipe(out) != 0) {
        error = "pipe failed";
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string count = std::to_string(sprites);
    const char* argv[] = {kTestsprite, "--blend", "blend", "--geometry", "720x1280", count.c_str(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, kTestsprite, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        error = std::string("cannot start testsprite2: ") + std::strerror(rc);
        return -1;
    }
    FILE* in = fdopen(out[0], "r");
    char line[512];
    std::vector<double> fps;
    // The first report covers start-up too; with more than one, CPU time is counted from it.
    double cpu0 = 0, frames = 0, cpu1 = 0;
    auto t0 = Clock::now(), t1 = t0;
    while (int(fps.size()) < readings && std::fgets(line, sizeof line, in)) {
        const char* at = std::strstr(line, "frames per second");
        if (!at) continue;
        const char* num = line;
        if (const char* colon = std::strchr(line, ':'); colon && colon < at) num = colon + 1;
        const auto now = Clock::now();
        const double cpu = processCpuMs(pid);
        fps.push_back(std::atof(num));
        if (fps.size() == 1 && readings > 1) {
            cpu0 = cpu;
            t0 = now;
        } else {
            frames += fps.back() * std::chrono::duration<double>(now - (fps.size() == 1 ? t0 : t1)).count();
        }
        t1 = now;
        cpu1 = cpu;
    }
    cpuMs = frames > 0 && cpu1 >= 0 ? (cpu1 - cpu0) / frames : -1;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::fclose(in);
    if (int(fps.size()) < readings) {
        error = "testsprite2 ended before reporting its frame rate";
        return -1;
    }
    double sum = 0;
    for (double f : fps) sum += f;
    return 1000.0 / (sum / double(fps.size()));
}

void BM_Testsprite2(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        std::string error;
        double cpu = -1;
        const double ms = testspriteFrameMs(n, gReadings, cpu, error);
        if (ms < 0) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(ms / 1000);
        gFrameMs["testsprite2/" + std::to_string(n)] = ms;
        if (cpu > 0) {
            gCpuMs["testsprite2/" + std::to_string(n)] = cpu;
            state.counters["cpu_ms"] = cpu;
        }
    }
}
BENCHMARK(BM_Testsprite2)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// Our sprites: one node with an Image each, under a canvas

std::shared_ptr<const engine::Picture> iconPicture() {
    SDL_Surface* bmp = SDL_LoadBMP(kIcon);
    if (!bmp) return nullptr;
    // As testsprite2 does: the first pixel's colour is transparent.
    SDL_SetColorKey(bmp, SDL_TRUE, *static_cast<const Uint8*>(bmp->pixels));
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(bmp, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(bmp);
    if (!argb) return nullptr;
    return engine::Picture::fromPixels(kIcon, argb);
}

void BM_NodeSprites(benchmark::State& state) {
    const int n = int(state.range(0));
    engine::EngineConfig config{};
    config.assets = std::filesystem::temp_directory_path();
    config.quietLog = true;
    engine::Engine eng(config);
    engine::SdlPresenter presenter(engine::SdlPresenter::Mode::Window, kWidth, kHeight);
    presenter.attach(eng);
    const auto icon = iconPicture();
    if (!icon) {
        state.SkipWithError((std::string(kIcon) + ": cannot load the sprite").c_str());
        return;
    }
    auto& scene = eng.scene();
    engine::Node& canvas = scene.create("Canvas");
    canvas.add<engine::Canvas>();
    canvas.setRect({{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {float(kWidth), float(kHeight)}, {0, 0}});
    struct Sprite {
        engine::Node* node;
        int x, y, vx, vy;  // top-left corner in pixels, y down, as testsprite2 keeps them
    };
    std::vector<Sprite> sprites;
    std::mt19937 rng{uint32_t(n)};
    const int w = icon->width, h = icon->height;
    for (int i = 0; i < n; ++i) {
        engine::Node& node = scene.create("Sprite", &canvas);
        node.setRect({{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {float(w), float(h)}, {0, 0}});
        node.add<engine::Image>().setPicture(icon);
        Sprite s{&node, int(rng() % unsigned(kWidth - w)), int(rng() % unsigned(kHeight - h)), 0, 0};
        while (!s.vx && !s.vy) {
            s.vx = int(rng() % 3) - 1;
            s.vy = int(rng() % 3) - 1;
        }
        sprites.push_back(s);
    }
    double total = 0;
    const double cpu0 = threadCpuMs();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (Sprite& s : sprites) {
            s.x += s.vx;
            if (s.x < 0 || s.x >= kWidth - w) s.x += (s.vx = -s.vx);
            s.y += s.vy;
            if (s.y < 0 || s.y >= kHeight - h) s.y += (s.vy = -s.vy);
            s.node->setAnchoredPosition({float(s.x + w / 2 - kWidth / 2), float(kHeight / 2 - s.y - h / 2)});
        }
        presenter.draw(scene);
        const double ms = msSince(t0);
        total += ms;
        state.SetIterationTime(ms / 1000);
    }
    const double cpu = (threadCpuMs() - cpu0) / double(state.iterations());
    const double ms = total / double(state.iterations());
    gFrameMs["ours/" + std::to_string(n)] = ms;
    gCpuMs["ours/" + std::to_string(n)] = cpu;
    state.counters["cpu_ms"] = cpu;
    if (auto it = gCpuMs.find("testsprite2/" + std::to_string(n)); it != gCpuMs.end())
        state.counters["cpu_vs_testsprite2"] = cpu / it->second;
}
BENCHMARK(BM_NodeSprites)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// The tide, in the same kind of window

struct TideWindow {
    bench::Tide tide;
    engine::SdlPresenter presenter{engine::SdlPresenter::Mode::Window, kWidth, kHeight};
    TideWindow() {
        presenter.attach(tide.eng());
        for (int i = 0; i < bench::Tide::warmUpFrames(); ++i) {
            tide.frame();
            presenter.draw(tide.eng().scene());
        }
    }
    SDL_Renderer* renderer() const { return SDL_GetRenderer(presenter.window()); }
};
std::unique_ptr<TideWindow> gTide;

TideWindow& tideWindow() {
    if (!gTide) gTide = std::make_unique<TideWindow>();
    return *gTide;
}

// The game's frame and its drawing, as the game runs; the time is the drawing's.
void BM_TideFrameDrawn(benchmark::State& state) {
    TideWindow& t = tideWindow();
    double draw = 0, game = 0, cpu = 0;
    std::vector<double> frames;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        t.tide.frame();
        const auto t1 = Clock::now();
        const double c0 = threadCpuMs();
        t.presenter.draw(t.tide.eng().scene());
        cpu += threadCpuMs() - c0;
        const double ms = msSince(t1);
        game += std::chrono::duration<double, std::milli>(t1 - t0).count();
        draw += ms;
        frames.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    std::sort(frames.begin(), frames.end());
    state.counters["p50_ms"] = frames[frames.size() / 2];
    state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
    const double n = double(state.iterations());
    gFrameMs["tide drawing"] = draw / n;
    gCpuMs["tide drawing"] = cpu / n;
    state.counters["cpu_ms"] = cpu / n;
    gFrameMs["tide game"] = game / n;
    state.counters["game_ms"] = game / n;
    state.counters["creatures"] = t.tide.onField();
    if (const double r = ratio(gCpuMs, "tide drawing", "testsprite2/1000"); r > 0)
        state.counters["cpu_vs_testsprite2"] = r;
}
BENCHMARK(BM_TideFrameDrawn)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void printOps(SDL_Renderer* r, const std::vector<bench::DrawOp>& ops) {
    std::vector<double> us(ops.size(), 0.0);
    constexpr int kRounds = 200;
    for (int k = 0; k < kRounds; ++k) {
        for (size_t i = 0; i < ops.size(); ++i) {
            const auto t0 = Clock::now();
            bench::replayOne(r, ops[i]);
            SDL_RenderFlush(r);
            us[i] += std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / kRounds;
        }
        SDL_RenderPresent(r);
    }
    std::vector<size_t> order(ops.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return us[a] > us[b]; });
    double sum = 0;
    for (double u : us) sum += u;
    std::printf("\nThe tide frame's %zu draw calls, timed one by one (%.0f us in all), slowest first:\n",
                ops.size(), sum);
    for (size_t i : order) std::printf("  #%-4zu %7.1f us  %s\n", i, us[i], ops[i].describe().c_str());
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One frame of the tide drawn again and again, each time beside its own draw calls, recorded at
// SDL's door, issued again with bare SDL calls: the same pixels, with and without our tree and
// presenter. Alternating the two keeps the machine's load out of their ratio.
void BM_TideFrameStill(benchmark::State& state) {
    TideWindow& t = tideWindow();
    SDL_Renderer* r = t.renderer();
    // The window leaves an unchanged frame up without drawing it: here each one is drawn.
    t.presenter.redrawNext();
    bench::startRecording(r);
    t.presenter.draw(t.tide.eng().scene());
    const std::vector<bench::DrawOp> ops = bench::stopRecording();
    if (ops.empty() || !t.presenter.presented()) {
        state.SkipWithError("the tide frame drew nothing to record");
        return;
    }
    std::vector<double> ours, bare, oursCpu, bareCpu;
    for (auto _ : state) {
        t.presenter.redrawNext();
        const auto t0 = Clock::now();
        const double c0 = threadCpuMs();
        t.presenter.draw(t.tide.eng().scene());
        const double ms = msSince(t0);
        const double c1 = threadCpuMs();
        if (!t.presenter.presented()) {
            state.SkipWithError("a redrawn tide frame was not presented");
            return;
        }
        const auto t1 = Clock::now();
        bench::replay(r, ops);
        SDL_RenderPresent(r);
        bare.push_back(msSince(t1));
        bareCpu.push_back(threadCpuMs() - c1);
        oursCpu.push_back(c1 - c0);
        ours.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    gFrameMs["tide still"] = median(ours);
    gFrameMs["tide replay"] = median(bare);
    gCpuMs["tide still"] = median(oursCpu);
    gCpuMs["tide replay"] = median(bareCpu);
    state.counters["replay_ms"] = median(bare);
    state.counters["vs_replay"] = median(ours) / median(bare);
    state.counters["draw_calls"] = double(ops.size());
    static bool done = false;  // the benchmark runs more than once while it sizes its runs
    if (!done && state.iterations() > 1) {
        if (!gTideShot.empty()) t.presenter.saveScreenshot(t.tide.eng().scene(), gTideShot);
        if (gTideOps) printOps(r, ops);
        done = true;
    }
}
BENCHMARK(BM_TideFrameStill)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void printSummary() {
    auto line = [](const char* what, const std::string& a, const std::string& b, const char* aim) {
        const double wall = ratio(gFrameMs, a, b), cpu = ratio(gCpuMs, a, b);
        if (wall > 0 || cpu > 0) std::printf("  %-42s %6.2f %6.2f   %s\n", what, wall, cpu, aim);
    };
    std::printf("\nFrame times in ms (wall / CPU):\n");
    for (const auto& [name, ms] : gFrameMs) {
        const auto c = gCpuMs.find(name);
        std::printf("  %-18s %7.3f / %7.3f\n", name.c_str(), ms, c == gCpuMs.end() ? -1.0 : c->second);
    }
    std::printf("Ratios                                        wall    CPU   aim\n");
    line("our 1,000 sprites / testsprite2's", "ours/1000", "testsprite2/1000", "<= 1.0");
    line("our 10,000 sprites / testsprite2's", "ours/10000", "testsprite2/10000", "<= 1.0");
    line("tide frame drawn / testsprite2 at 1,000", "tide drawing", "testsprite2/1000", "");
    line("tide frame still / its replay", "tide still", "tide replay", "<= 1.1");
    line("tide replay / testsprite2 at 1,000", "tide replay", "testsprite2/1000", "<= 1.0");
}

}  // namespace

int main(int argc, char** argv) {
    // The settings testsprite2 runs with, for both sides.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_RENDER_VSYNC", "0", 1);  // testsprite2 runs unpaced too
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--testsprite-readings=", 0) == 0) {
            gReadings = std::max(1, std::atoi(a.c_str() + std::strlen("--testsprite-readings=")));
        } else if (a == "--tide-ops") {
            gTideOps = true;
        } else if (a.rfind("--tide-shot=", 0) == 0) {
            gTideShot = a.substr(std::strlen("--tide-shot="));
        } else {
            args.push_back(argv[i]);
        }
    }
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gTide.reset();
    printSummary();
    return 0;
}
