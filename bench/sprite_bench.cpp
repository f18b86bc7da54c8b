// Sprites through our node tree beside SDL's testsprite2 (package libsdl2-tests), on the same
// settings: a 720 × 1280 window on SDL's dummy video driver, the software renderer, N alpha-blended
// 32 × 32 sprites (testsprite2's own icon, its first pixel transparent) moving a pixel a frame.
// Then a tide at the largest stage (bench/tide_scene.h) in the same window: its drawn frame, the
// drawing of one frame alone, and that frame's draw calls recorded and replayed through bare SDL
// calls. Each benchmark's time is one frame (wall time; cpu_ms is the CPU time, which the load of a
// shared machine disturbs much less); the summary at the end gives the ratios:
//   our sprites / testsprite2               the cost of the node tree and presenter on sprites
//   tide frame drawn / testsprite2 at 1,000 the cost of a real frame against a plain sprite field
//   tide frame drawn / replay               the cost of our tree and presenter in a real frame
//   replay / testsprite2 at 1,000 sprites   the cost of what the frame chooses to draw
//
// Two ways of setting our side against testsprite2's:
// - Interleaved (BM_Interleaved/N, the figures to quote): testsprite2 runs beside us on the same
//   cores, once with SDL_RENDER_BATCHING=1 (batched: the settings our window runs with, so the fair
//   peer) and once as SDL runs it when SDL_RENDER_DRIVER names a driver (unbatched). Both are kept
//   stopped (SIGSTOP) but for their slices, and our side runs only between them: ours, batched,
//   ours, unbatched, ours, ... in slices of one length, so each of testsprite2's slices has one of
//   ours just before and just after it, and the mean of those two over it is that slice's ratio: a
//   machine slowing down or speeding up falls on both sides of it alike. testsprite2's frames and
//   CPU time come from a shim preloaded into it (bench/present_counter.cpp: its presents, and its
//   process's CPU time at each), so a slice counts whole frames however a stop cut them; ours are
//   this thread's CPU time over the frames of our slice. At 1,000 sprites the tide's drawn frame
//   is set against testsprite2 the same way. The summary prints every slice's ratio, their median,
//   quartiles and range. Pin the run to one core (taskset -c N): testsprite2 inherits it.
// - Sequential (BM_Testsprite2/N, then BM_NodeSprites/N and BM_TideFrameDrawn with their
//   cpu_vs_testsprite2): testsprite2 alone for its five-second frame-rate reports, our side after;
//   on a machine whose speed drifts, the two halves of such a ratio are not measured alike.
// Options of its own (besides Google Benchmark's):
//   --rounds=N                interleaved rounds, a slice of each testsprite2 in each (16; 2 in a
//                             smoke run); a slice of each side first warms up and is not counted
//   --slice-ms=MS             an interleaved slice (300 ms; 100 in a smoke run)
//   --testsprite-readings=N   sequential: testsprite2 reports every 5 s; average N readings (2)
//   --tide-ops                also print the recorded frame's draw calls, each timed, slowest first
//   --tide-shot=FILE.png      also save the recorded tide frame
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/draw_recording.h"
#include "bench/present_counter.h"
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
int gRounds = 16;
double gSliceMs = 300;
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

/// N sprites moving as testsprite2 moves its own, one node with an Image each under a canvas, drawn
/// by our presenter into a window of their own.
class SpriteField {
public:
    explicit SpriteField(int n) : presenter_(engine::SdlPresenter::Mode::Window, kWidth, kHeight) {
        presenter_.attach(eng_);
        const auto icon = iconPicture();
        if (!icon) {
            error_ = std::string(kIcon) + ": cannot load the sprite";
            return;
        }
        auto& scene = eng_.scene();
        engine::Node& canvas = scene.create("Canvas");
        canvas.add<engine::Canvas>();
        canvas.setRect({{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {float(kWidth), float(kHeight)}, {0, 0}});
        std::mt19937 rng{uint32_t(n)};
        w_ = icon->width;
        h_ = icon->height;
        for (int i = 0; i < n; ++i) {
            engine::Node& node = scene.create("Sprite", &canvas);
            node.setRect({{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {float(w_), float(h_)}, {0, 0}});
            node.add<engine::Image>().setPicture(icon);
            Sprite s{&node, int(rng() % unsigned(kWidth - w_)), int(rng() % unsigned(kHeight - h_)), 0, 0};
            while (!s.vx && !s.vy) {
                s.vx = int(rng() % 3) - 1;
                s.vy = int(rng() % 3) - 1;
            }
            sprites_.push_back(s);
        }
    }
    const std::string& error() const { return error_; }

    /// Moves every sprite a step, bouncing at the edges, and draws and presents the frame.
    void frame() {
        for (Sprite& s : sprites_) {
            s.x += s.vx;
            if (s.x < 0 || s.x >= kWidth - w_) s.x += (s.vx = -s.vx);
            s.y += s.vy;
            if (s.y < 0 || s.y >= kHeight - h_) s.y += (s.vy = -s.vy);
            s.node->setAnchoredPosition({float(s.x + w_ / 2 - kWidth / 2), float(kHeight / 2 - s.y - h_ / 2)});
        }
        presenter_.draw(eng_.scene());
    }

private:
    static engine::EngineConfig config() {
        engine::EngineConfig c{};
        c.assets = std::filesystem::temp_directory_path();
        c.quietLog = true;
        return c;
    }
    struct Sprite {
        engine::Node* node;
        int x, y, vx, vy;  // top-left corner in pixels, y down, as testsprite2 keeps them
    };
    engine::Engine eng_{config()};
    engine::SdlPresenter presenter_;
    std::vector<Sprite> sprites_;
    std::string error_;
    int w_ = 0, h_ = 0;
};

void BM_NodeSprites(benchmark::State& state) {
    const int n = int(state.range(0));
    SpriteField field(n);
    if (!field.error().empty()) {
        state.SkipWithError(field.error().c_str());
        return;
    }
    double total = 0;
    const double cpu0 = threadCpuMs();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        field.frame();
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

// ---------------------------------------------------------------------------------------------
// Interleaved: testsprite2 stopped but for its slices, our side in the slices between

/// Frames run in one slice and the CPU time they took.
struct Slice {
    double frames = 0, cpuMs = 0;
    double perFrame() const { return frames > 0 ? cpuMs / frames : -1; }
};

/// A testsprite2 process that runs only during run(): started, warmed up, then kept stopped.
class StoppedTestsprite {
public:
    StoppedTestsprite(int sprites, bool batched) {
        if (access(kTestsprite, X_OK) != 0) {
            error_ = std::string(kTestsprite) + " is not installed (package libsdl2-tests)";
            return;
        }
        const int fd = makeTemp("/tmp/quorl-present-XXXXXX", "the present counter's file", counterPath_);
        if (fd < 0) return;
        void* p = MAP_FAILED;
        if (ftruncate(fd, sizeof(bench::PresentCounter)) == 0)
            p = mmap(nullptr, sizeof(bench::PresentCounter), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        if (p == MAP_FAILED) {
            error_ = "cannot map " + counterPath_ + ": " + std::strerror(errno);
            return;
        }
        counter_ = new (p) bench::PresentCounter;

        // Our environment (the settings main() chose for both sides), with the shim preloaded and
        // batching as asked.
        std::vector<std::string> env;
        std::string preload = QUORL_PRESENT_SHIM;
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            if (v.rfind("SDL_RENDER_BATCHING=", 0) == 0 || v.rfind("QUORL_PRESENT_COUNTER=", 0) == 0) continue;
            if (v.rfind("LD_PRELOAD=", 0) == 0) {
                preload += ":" + v.substr(std::strlen("LD_PRELOAD="));
                continue;
            }
            env.push_back(v);
        }
        env.push_back("LD_PRELOAD=" + preload);
        env.push_back("QUORL_PRESENT_COUNTER=" + counterPath_);
        env.push_back(std::string("SDL_RENDER_BATCHING=") + (batched ? "1" : "0"));
        std::vector<char*> envp;
        for (std::string& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);

        const int log = makeTemp("/tmp/quorl-testsprite-XXXXXX", "testsprite2's log", logPath_);
        if (log < 0) return;
        const std::string count = std::to_string(sprites);
        const char* argv[] = {kTestsprite, "--blend", "blend", "--geometry", "720x1280", count.c_str(), nullptr};
        // Forked rather than spawned so that it dies with this process, stopped or not.
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(1);
            dup2(log, 1);
            dup2(log, 2);
            execve(kTestsprite, const_cast<char**>(argv), envp.data());
            _exit(127);
        }
        const int forkError = errno;
        close(log);
        if (pid_ < 0) {
            pid_ = 0;
            error_ = std::string("cannot start testsprite2: ") + std::strerror(forkError);
            return;
        }
        // Let it start and draw for a while, then stop it.
        const auto t0 = Clock::now();
        uint64_t frames = 0, cpu = 0;
        while (msSince(t0) < 10000) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                error_ = "testsprite2 ended at start-up: " + lastLogLine();
                return;
            }
            counter_->read(frames, cpu);
            if (frames >= 10) break;
            usleep(10000);
        }
        if (frames == 0) {
            error_ = std::string("testsprite2 presented no frame through the preloaded ") + QUORL_PRESENT_SHIM +
                     " in 10 s: " + lastLogLine();
            return;
        }
        usleep(200000);
        if (!stop()) return;
        counter_->read(frames_, cpuNs_);
    }
    ~StoppedTestsprite() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (counter_) munmap(counter_, sizeof(bench::PresentCounter));
        if (!counterPath_.empty()) unlink(counterPath_.c_str());
        if (!logPath_.empty()) unlink(logPath_.c_str());
    }
    StoppedTestsprite(const StoppedTestsprite&) = delete;
    StoppedTestsprite& operator=(const StoppedTestsprite&) = delete;

    const std::string& error() const { return error_; }

    /// Lets it run for `ms` of wall time while this thread sleeps; the whole frames it presented
    /// since the last slice, and the CPU time from the present before them to its last.
    Slice run(double ms) {
        Slice s;
        if (!error_.empty()) return s;
        kill(pid_, SIGCONT);
        const timespec t{time_t(ms / 1000), long(std::fmod(ms, 1000.0) * 1e6)};
        nanosleep(&t, nullptr);
        if (!stop()) return s;
        uint64_t frames = 0, cpuNs = 0;
        counter_->read(frames, cpuNs);
        if (frames > frames_) {
            s.frames = double(frames - frames_);
            s.cpuMs = double(cpuNs - cpuNs_) / 1e6;
            frames_ = frames;
            cpuNs_ = cpuNs;
        }
        return s;
    }

private:
    bool stop() {
        kill(pid_, SIGSTOP);
        int status = 0;
        if (waitpid(pid_, &status, WUNTRACED) != pid_ || !WIFSTOPPED(status)) {
            pid_ = 0;
            error_ = "testsprite2 ended while it ran: " + lastLogLine();
            return false;
        }
        return true;
    }
    std::string lastLogLine() const {
        std::string last, line;
        if (FILE* f = std::fopen(logPath_.c_str(), "r")) {
            char buf[512];
            while (std::fgets(buf, sizeof buf, f)) {
                line = buf;
                while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
                if (!line.empty()) last = line;
            }
            std::fclose(f);
        }
        return last.empty() ? "(it printed nothing)" : last;
    }

    pid_t pid_ = 0;
    bench::PresentCounter* counter_ = nullptr;
    uint64_t frames_ = 0, cpuNs_ = 0;
    /// Creates an empty file from `pattern` (mkstemp's) and keeps its name in `path`; -1, with the
    /// error set naming `what`, when it cannot.
    int makeTemp(const char* pattern, const char* what, std::string& path) {
        std::string name = pattern;
        const int fd = mkstemp(name.data());
        if (fd < 0)
            error_ = std::string("cannot create ") + what + ": " + std::strerror(errno);
        else
            path = name;
        return fd;
    }
    std::string counterPath_, logPath_, error_;
};

/// Runs `frame` (which returns the CPU time to count, in ms) until `ms` of wall time have passed.
Slice runOurs(double ms, const std::function<double()>& frame) {
    Slice s;
    const auto t0 = Clock::now();
    do {
        s.cpuMs += frame();
        s.frames += 1;
    } while (msSince(t0) < ms);
    return s;
}

/// One side measured against testsprite2's: `subject` runs a slice before and after each of the
/// peers' slices (S P1 S P2 S P1 ...), and each peer slice gives the ratio of the mean of its two
/// neighbours over it, so a machine slowing down or speeding up over the three falls out of it.
struct Interleaving {
    std::vector<Slice> subject;
    std::vector<std::vector<Slice>> peers;
    std::vector<std::vector<double>> ratios;  // per peer, per round
};

Interleaving interleave(const std::function<Slice(double)>& subject,
                        const std::vector<StoppedTestsprite*>& peers, int rounds, double sliceMs) {
    Interleaving out;
    out.peers.resize(peers.size());
    out.ratios.resize(peers.size());
    // A slice each first to warm up after the set-up, not counted.
    subject(sliceMs);
    for (StoppedTestsprite* p : peers) p->run(sliceMs);
    Slice before = subject(sliceMs);
    out.subject.push_back(before);
    for (int r = 0; r < rounds; ++r) {
        for (size_t i = 0; i < peers.size(); ++i) {
            const Slice peer = peers[i]->run(sliceMs);
            const Slice after = subject(sliceMs);
            out.peers[i].push_back(peer);
            out.subject.push_back(after);
            if (peer.frames > 0 && before.frames > 0 && after.frames > 0)
                out.ratios[i].push_back((before.perFrame() + after.perFrame()) / 2 / peer.perFrame());
            before = after;
        }
    }
    return out;
}

/// A ratio's or a time's rounds, for the summary.
struct Rounds {
    std::vector<double> values;
    double quantile(double q) const {
        if (values.empty()) return -1;
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        const double at = q * double(v.size() - 1);
        const size_t i = size_t(at);
        return i + 1 < v.size() ? v[i] + (v[i + 1] - v[i]) * (at - double(i)) : v[i];
    }
    double median() const { return quantile(0.5); }
};
std::vector<std::pair<std::string, Rounds>> gInterleaved;  // in the order they were measured

std::vector<double> perFrame(const std::vector<Slice>& slices) {
    std::vector<double> v;
    for (const Slice& s : slices)
        if (s.frames > 0) v.push_back(s.perFrame());
    return v;
}

// Our N sprites, and at 1,000 the tide's drawn frame too, against testsprite2 unbatched and
// batched, in alternating slices.
void BM_Interleaved(benchmark::State& state) {
    const int n = int(state.range(0));
    StoppedTestsprite plain(n, false), batched(n, true);
    const std::vector<StoppedTestsprite*> peers{&batched, &plain};
    for (const StoppedTestsprite* t : peers) {
        if (!t->error().empty()) {
            state.SkipWithError(t->error().c_str());
            return;
        }
    }
    SpriteField field(n);
    if (!field.error().empty()) {
        state.SkipWithError(field.error().c_str());
        return;
    }
    const std::string count = "/" + std::to_string(n);
    auto report = [&](const std::string& name, const Interleaving& run, const std::string& counter) {
        gInterleaved.push_back({name + count + ", CPU ms a frame", Rounds{perFrame(run.subject)}});
        gInterleaved.push_back({"testsprite2 batched" + count + ", CPU ms a frame", Rounds{perFrame(run.peers[0])}});
        gInterleaved.push_back({"testsprite2" + count + ", CPU ms a frame", Rounds{perFrame(run.peers[1])}});
        const Rounds vsBatched{run.ratios[0]}, vsPlain{run.ratios[1]};
        gInterleaved.push_back({name + count + " / testsprite2 batched", vsBatched});
        gInterleaved.push_back({name + count + " / testsprite2", vsPlain});
        state.counters[counter + "vs_batched"] = vsBatched.median();
        state.counters[counter + "vs_unbatched"] = vsPlain.median();
    };
    for (auto _ : state) {
        const Interleaving sprites = interleave(
            [&](double ms) {
                return runOurs(ms, [&] {
                    const double c0 = threadCpuMs();
                    field.frame();
                    return threadCpuMs() - c0;
                });
            },
            peers, gRounds, gSliceMs);
        for (const StoppedTestsprite* t : peers) {
            if (!t->error().empty()) {
                state.SkipWithError(t->error().c_str());
                return;
            }
        }
        report("ours", sprites, "");
        const double ours = Rounds{perFrame(sprites.subject)}.median();
        state.SetIterationTime(std::max(ours, 0.0) / 1000);
        state.counters["cpu_ms"] = ours;
        if (n != 1000) continue;
        // The tide's frame runs as the game runs it; the drawing's CPU time is counted.
        TideWindow& t = tideWindow();
        const Interleaving tide = interleave(
            [&](double ms) {
                return runOurs(ms, [&] {
                    t.tide.frame();
                    const double c0 = threadCpuMs();
                    t.presenter.draw(t.tide.eng().scene());
                    return threadCpuMs() - c0;
                });
            },
            peers, gRounds, gSliceMs);
        report("tide drawing", tide, "tide_");
    }
}
BENCHMARK(BM_Interleaved)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

std::string cpuList() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return "?";
    std::string out;
    int n = 0;
    for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (!CPU_ISSET(c, &set)) continue;
        if (++n > 16) continue;
        if (!out.empty()) out += ',';
        out += std::to_string(c);
    }
    if (n > 16) out += ",... (" + std::to_string(n) + " cores)";
    return out;
}

void printInterleaved() {
    if (gInterleaved.empty()) return;
    std::printf("\nInterleaved: %d rounds of %.0f ms slices, on cores %s; per slice, then\n"
                "median [quartiles] (range):\n",
                gRounds, gSliceMs, cpuList().c_str());
    for (const auto& [name, r] : gInterleaved) {
        std::printf("  %-44s", name.c_str());
        if (r.values.empty()) {
            std::printf(" (no slice with a whole frame)\n");
            continue;
        }
        std::printf(" %6.3f [%.3f %.3f] (%.3f-%.3f)\n    ", r.quantile(0.5), r.quantile(0.25), r.quantile(0.75),
                    r.quantile(0), r.quantile(1));
        for (double v : r.values) std::printf(" %.3f", v);
        std::printf("\n");
    }
}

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
    std::printf("Ratios (testsprite2 sequential, unbatched)    wall    CPU   aim\n");
    line("our 1,000 sprites / testsprite2's", "ours/1000", "testsprite2/1000", "<= 1.0");
    line("our 10,000 sprites / testsprite2's", "ours/10000", "testsprite2/10000", "<= 1.0");
    line("tide frame drawn / testsprite2 at 1,000", "tide drawing", "testsprite2/1000", "");
    line("tide frame still / its replay", "tide still", "tide replay", "<= 1.1");
    line("tide replay / testsprite2 at 1,000", "tide replay", "testsprite2/1000", "<= 1.0");
    printInterleaved();
}

}  // namespace

int main(int argc, char** argv) {
    // The settings testsprite2 runs with, for both sides.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_RENDER_VSYNC", "0", 1);  // testsprite2 runs unpaced too
    if (std::getenv("QUORL_BENCH_SMOKE")) {
        gRounds = 2;
        gSliceMs = 100;
    }
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--rounds=", 0) == 0) {
            gRounds = std::max(1, std::atoi(a.c_str() + std::strlen("--rounds=")));
        } else if (a.rfind("--slice-ms=", 0) == 0) {
            gSliceMs = std::max(10.0, std::atof(a.c_str() + std::strlen("--slice-ms=")));
        } else if (a.rfind("--testsprite-readings=", 0) == 0) {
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
