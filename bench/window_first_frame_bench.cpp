// Start to the first presented frame in a real X window, `quorl` beside SDL's testsprite2 (package
// libsdl2-tests) in the same rounds: each round launches one then the other (their order swapped
// every round) on an Xvfb of its own and times from the launch until the window shows anything but
// black, read back from the X server. Wall time to that frame, and the CPU time the program spent
// until then (it is killed at once, so its rusage stops there). Both in a 450 × 800 window.
//   QUORL_XVFB_DISPLAY   the display to start Xvfb on (":49"); an X server already on it is used
//   QUORL_FIRST_ROUNDS   rounds (10; 1 when QUORL_BENCH_SMOKE is set)
//   QUORL_FIRST_VERBOSE  prints each round's readings to stderr
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern "C" char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kTestsprite = "/usr/libexec/installed-tests/SDL2/testsprite2";

std::string display() {
    const char* d = std::getenv("QUORL_XVFB_DISPLAY");
    return d && *d ? d : ":49";
}

pid_t spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// True when some mapped top-level window shows a pixel other than black along its middle row or
// column (a window is black until its program presents a frame).
bool anythingDrawn(Display* x) {
    Window root = DefaultRootWindow(x), parent = 0, *kids = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x, root, &root, &parent, &kids, &count)) return false;
    bool drawn = false;
    for (unsigned i = 0; i < count && !drawn; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(x, kids[i], &a) || a.map_state != IsViewable || a.width < 8 || a.height < 8)
            continue;
        for (int line = 0; line < 2 && !drawn; ++line) {
            XImage* img =
                line == 0 ? XGetImage(x, kids[i], 0, a.height / 2, unsigned(a.width), 1, AllPlanes, ZPixmap)
                          : XGetImage(x, kids[i], a.width / 2, 0, 1, unsigned(a.height), AllPlanes, ZPixmap);
            if (!img) continue;
            for (int k = 0; k < (line == 0 ? a.width : a.height) && !drawn; ++k)
                drawn = (line == 0 ? XGetPixel(img, k, 0) : XGetPixel(img, 0, k)) & 0xffffff;
            XDestroyImage(img);
        }
    }
    if (kids) XFree(kids);
    return drawn;
}

int silentErrors(Display*, XErrorEvent*) { return 0; }  // a window may go while it is read

struct Reading {
    double wallMs = -1, cpuMs = 0;
};

Reading launch(Display* x, const std::vector<std::string>& args) {
    XSync(x, False);
    const auto t0 = Clock::now();
    const pid_t pid = spawn(args);
    if (pid < 0) return {};
    Reading r;
    while (Clock::now() - t0 < std::chrono::seconds(10)) {
        if (anythingDrawn(x)) {
            r.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(pid, SIGKILL);
    int status = 0;
    rusage use{};
    wait4(pid, &status, 0, &use);
    r.cpuMs = (double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 +
               double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3);
    // Wait for its window to go before the next launch.
    for (int i = 0; i < 2000 && anythingDrawn(x); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_RealWindowFirstFrame(benchmark::State& state) {
    const std::string disp = display();
    pid_t xvfb = -1;
    Display* x = XOpenDisplay(disp.c_str());
    if (!x) {
        xvfb = spawn({"/usr/bin/Xvfb", disp, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        for (int i = 0; i < 100 && !x; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            x = XOpenDisplay(disp.c_str());
        }
    }
    if (!x) {
        state.SkipWithError(("no X server on " + disp + " and Xvfb did not start").c_str());
        if (xvfb > 0) kill(xvfb, SIGTERM), waitpid(xvfb, nullptr, 0);
        return;
    }
    XSetErrorHandler(silentErrors);
    setenv("DISPLAY", disp.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("ALSOFT_DRIVERS", "null", 0);

    const std::vector<std::string> quorl = {QUORL_BINARY, "--memory-store", "--seed",
                                            "7",          "--window",       "450x800"};
    const std::vector<std::string> sprites = {kTestsprite, "--geometry", "450x800", "--renderer", "software"};
    const char* rounds = std::getenv("QUORL_FIRST_ROUNDS");
    const int n = std::getenv("QUORL_BENCH_SMOKE") ? 1 : rounds ? std::max(1, std::atoi(rounds)) : 10;
    std::vector<double> qWall, qCpu, tWall, tCpu, ratio;
    for (auto _ : state) {
        for (int round = 0; round < n; ++round) {
            Reading q, t;
            if (round % 2 == 0) {
                q = launch(x, quorl);
                t = launch(x, sprites);
            } else {
                t = launch(x, sprites);
                q = launch(x, quorl);
            }
            if (q.wallMs < 0 || t.wallMs < 0) {
                state.SkipWithError(q.wallMs < 0 ? "quorl showed nothing within 10 s"
                                                 : "testsprite2 showed nothing within 10 s");
                break;
            }
            qWall.push_back(q.wallMs);
            qCpu.push_back(q.cpuMs);
            tWall.push_back(t.wallMs);
            tCpu.push_back(t.cpuMs);
            ratio.push_back(q.wallMs / t.wallMs);
            if (std::getenv("QUORL_FIRST_VERBOSE"))
                std::fprintf(stderr, "round %d: quorl %.1f ms (cpu %.1f), testsprite2 %.1f ms (cpu %.1f)\n",
                             round, q.wallMs, q.cpuMs, t.wallMs, t.cpuMs);
        }
        state.SetIterationTime(median(qWall) / 1e3);
    }
    state.counters["quorl_ms"] = median(qWall);
    state.counters["quorl_max_ms"] = qWall.empty() ? 0 : *std::max_element(qWall.begin(), qWall.end());
    state.counters["quorl_cpu_ms"] = median(qCpu);
    state.counters["testsprite2_ms"] = median(tWall);
    state.counters["testsprite2_cpu_ms"] = median(tCpu);
    state.counters["ratio"] = median(ratio);
    state.counters["rounds"] = double(qWall.size());
    XCloseDisplay(x);
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
}
BENCHMARK(BM_RealWindowFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
