// The bot's runs: for a fixed seed, the summary line of each bot with and without ads (so a change
// of the authored data shows its effect on play), how many times faster than real time the runs
// play, and what one frame of game and bot costs: the median, 99th percentile and worst frame and
// the heap allocations per frame, counting every malloc (not only new), frame times on the main
// thread's CPU clock. The speed comes from a pass of its own with nothing timed inside; the frames
// are timed in a second pass of the same play (x_real_cpu_timed: that pass's speed, its clock
// reads included). The drawn case plays one run and draws its first ten seconds into a 450 × 800
// window, as the game's window does (SDL_VIDEODRIVER=dummy on a machine without a display), timing
// those frames. QUORL_BENCH_SMOKE plays one run each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/host.h"
#include "app/options.h"
#include "bench/alloc_counter.h"
#include "engine/render/sdl_presenter.h"

namespace {

double cpuSeconds(clockid_t which = CLOCK_PROCESS_CPUTIME_ID) {
    timespec t{};
    clock_gettime(which, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Frames drawn in the window: ten seconds of play (a window presents at the display's rate).
constexpr size_t kDrawnFrames = 600;

int runsWanted(int full) { return std::getenv("QUORL_BENCH_SMOKE") ? 1 : full; }

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

// The runs as a player's process plays them, nothing timed inside: their CPU and wall seconds.
struct Pace {
    double cpu = 0, wall = 0;
    std::string summary;
};

std::vector<std::string> botArgs(const char* bot, bool ads, int runs) {
    std::vector<std::string> args{"--autoplay", std::to_string(runs), "--seed",           "1", "--bot",
                                  bot,          "--assets",           QUORL_SOURCE_ASSETS};
    if (ads) args.push_back("--ads");
    return args;
}

app::AutoplayOptions playOptions(const char* bot, bool ads, int runs) {
    app::AutoplayOptions play;
    play.runs = runs;
    play.bot = std::string(bot) == "clumsy" ? app::BotKind::Clumsy : app::BotKind::Careful;
    play.ads = ads;
    play.seed = 1;
    return play;
}

std::string lastLine(const std::string& text) { return text.substr(text.rfind('\n', text.size() - 2) + 1); }

Pace pace(const char* bot, bool ads, int runs) {
    app::Host host(app::parseOptions(botArgs(bot, ads, runs)), "bot_bench");
    std::ostringstream out;
    const double cpu0 = cpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    app::runAutoplay(host, playOptions(bot, ads, runs), out);
    Pace p;
    p.cpu = cpuSeconds() - cpu0;
    p.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    p.summary = lastLine(out.str());
    return p;
}

void BM_BotRuns(benchmark::State& state, const char* bot, bool ads, bool drawn, int runs) {
    runs = runsWanted(runs);
    for (auto _ : state) {
        // How fast the runs play, from a pass of its own: reading the thread's CPU clock after every
        // frame, as the pass below does, is a system call that costs some 6 % of a frame.
        const Pace undisturbed = drawn ? Pace{} : pace(bot, ads, runs);
        const app::Options o = app::parseOptions(botArgs(bot, ads, runs));
        app::Host host(o, "bot_bench");
        std::unique_ptr<engine::SdlPresenter> window;
        if (drawn)
            window = std::make_unique<engine::SdlPresenter>(engine::SdlPresenter::Mode::Window, 450, 800);

        app::AutoplayOptions play = playOptions(bot, ads, runs);
        std::vector<double> frameMs;
        std::vector<long> frameMallocs;
        frameMs.reserve(1 << 20);
        frameMallocs.reserve(1 << 20);
        // Each frame's time on the main thread's CPU clock: what the frame costs, without the time a
        // shared machine's other work takes from it.
        double last = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        long mallocs = bench::gAllocations.load();
        play.frameDone = [&] {
            if (window && frameMs.size() >= (std::getenv("QUORL_BENCH_SMOKE") ? 60 : kDrawnFrames)) return;
            if (window) window->draw(host.engine().scene());
            const double now = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            const long m = bench::gAllocations.load();
            frameMs.push_back((now - last) * 1e3);
            frameMallocs.push_back(m - mallocs);
            last = now;
            mallocs = m;
        };
        std::ostringstream out;
        const double cpu0 = cpuSeconds();
        app::runAutoplay(host, play, out);
        const double timedCpu = cpuSeconds() - cpu0;
        const std::string summary = lastLine(out.str());
        if (!drawn && summary != undisturbed.summary)
            state.SkipWithError("the timed pass played differently from the untimed one");
        std::cout << "summary " << bot << (ads ? " --ads" : "") << (drawn ? " (drawn)" : "") << ": "
                  << summary << std::flush;
        const auto s = nlohmann::json::parse(summary);
        const double game = s["gameSeconds"].get<double>();
        long totalMallocs = 0;
        for (long m : frameMallocs) totalMallocs += m;
        state.counters["runs"] = double(runs);
        if (!window) {
            state.counters["x_real_cpu"] = undisturbed.cpu > 0 ? game / undisturbed.cpu : 0;
            state.counters["x_real_wall"] = undisturbed.wall > 0 ? game / undisturbed.wall : 0;
            state.counters["x_real_cpu_timed"] = timedCpu > 0 ? game / timedCpu : 0;
        }
        state.counters["p50_ms"] = percentile(frameMs, 0.5);
        state.counters["p99_ms"] = percentile(frameMs, 0.99);
        state.counters["max_ms"] = frameMs.empty() ? 0 : *std::max_element(frameMs.begin(), frameMs.end());
        state.counters["mallocs/frame"] = frameMs.empty() ? 0 : double(totalMallocs) / double(frameMs.size());
        state.counters["mallocs_p99"] = [&] {
            std::vector<double> v(frameMallocs.begin(), frameMallocs.end());
            return percentile(v, 0.99);
        }();
    }
}

BENCHMARK_CAPTURE(BM_BotRuns, careful, "careful", false, false, 50)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_BotRuns, clumsy, "clumsy", false, false, 50)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_BotRuns, careful_ads, "careful", true, false, 50)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_BotRuns, clumsy_ads, "clumsy", true, false, 50)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_BotRuns, careful_drawn, "careful", false, true, 1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
