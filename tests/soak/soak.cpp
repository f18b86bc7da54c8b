// quorl-soak: plays many whole cycles of the game in one headless process, through the script
// driver as a player would (start screen, run, revive screen, end screen and its climb back), and
// watches that nothing builds up: the process must end cleanly (no sanitizer report), the scene's
// nodes must stay what the pool's creatures and props explain, and resident memory must level off.
//
//   quorl-soak --quorl build-asan/quorl [--seed S] [--cycles N] [--rss-bound MB] [--timeout S] [--verbose]
//
// Each cycle picks at random (from the seed) a declined revive, a rewarded revive, a rewarded spin
// or a rewarded tripling, and closes every ad that shows. The same seed goes to the game, so a
// failure replays with the seed it prints.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

struct SoakError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Resident memory, in MB, that the last cycles may add. Under AddressSanitizer freed blocks wait
// in a quarantine before they are reused, and with its default 256 MB the quarantine alone grows
// RSS by some 200 MB over 300 cycles; capped at kQuarantineMb, RSS grows some 16 MB in the first 100
// cycles (the quarantine, the pool, caches) and then 0.6 to 0.8 MB over the next 200, and levels
// off (no growth from cycle 800 to 1000). The bound is ten times that, so a leak of some 40 KB a
// cycle fails.
constexpr double kDefaultRssBoundMb = 8;
constexpr int kQuarantineMb = 16;
// The window over which memory must level off: the last 200 cycles. A shorter run only reports
// its growth, since the first cycles fill the quarantine and the pool.
constexpr int kRssWindow = 200;
// A rewarded ad's countdown in the simulation, in seconds: short, since the soak watches many.
constexpr double kRewardSeconds = 0.5;

// A soak that hangs (the game stuck in a frame, a read that never ends) is stopped after this long.
constexpr int kDefaultTimeoutSeconds = 900;

struct Options {
    std::string quorl;
    uint32_t seed = 0;
    bool seeded = false;
    int cycles = 300;
    double rssBoundMb = kDefaultRssBoundMb;
    int timeoutSeconds = kDefaultTimeoutSeconds;
    bool verbose = false;
};

[[noreturn]] void usage(const std::string& why) {
    std::cerr
        << "quorl-soak: " << why << "\n"
        << "usage: quorl-soak --quorl PATH [--seed N] [--cycles N] [--rss-bound MB] [--timeout SECONDS] "
           "[--verbose]\n";
    std::exit(2);
}

long long wholeNumber(const std::string& flag, const std::string& text, long long lo, long long hi) {
    size_t used = 0;
    long long v = 0;
    try {
        v = std::stoll(text, &used, 10);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || text.empty() || v < lo || v > hi)
        usage(flag + ": expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
              ", got '" + text + "'");
    return v;
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--quorl")
            o.quorl = value();
        else if (a == "--seed") {
            o.seed = uint32_t(wholeNumber(a, value(), 0, 4294967295LL));
            o.seeded = true;
        } else if (a == "--cycles")
            o.cycles = int(wholeNumber(a, value(), 1, 100000));
        else if (a == "--rss-bound")
            o.rssBoundMb = double(wholeNumber(a, value(), 1, 100000));
        else if (a == "--timeout")
            o.timeoutSeconds = int(wholeNumber(a, value(), 1, 86400));
        else if (a == "--verbose")
            o.verbose = true;
        else
            usage("unknown option '" + a + "'");
    }
    if (o.quorl.empty()) usage("--quorl is required");
    if (!o.seeded) o.seed = std::random_device{}();
    return o;
}

// The game's process, for the watchdog to end.
volatile pid_t gGame = -1;

void onTimeout(int) {
    static const char msg[] = "soak: FAILED: the soak ran past its --timeout (a hang?)\n";
    if (gGame > 0) kill(gGame, SIGKILL);
    [[maybe_unused]] const ssize_t n = write(2, msg, sizeof msg - 1);
    _exit(1);
}

// The game under test: a headless quorl reading its script from our pipe, answering on another;
// its stderr goes to a file, read at the end for sanitizer reports.
class Game {
public:
    Game(const Options& o) {
        char tmpl[] = "/tmp/quorl-soak-XXXXXX";
        const int errFd = mkstemp(tmpl);
        if (errFd < 0)
            throw SoakError(std::string("cannot make a file for quorl's stderr: ") + strerror(errno));
        errPath_ = tmpl;
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) throw SoakError(std::string("pipe: ") + strerror(errno));
        const std::string seed = std::to_string(o.seed);
        pid_ = fork();
        if (pid_ < 0) throw SoakError(std::string("fork: ") + strerror(errno));
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(errFd, 2);
            for (int fd : {in[0], in[1], out[0], out[1], errFd}) close(fd);
            setenv("SDL_VIDEODRIVER", "dummy", 0);
            setenv("ALSOFT_DRIVERS", "null", 0);
            // Options of ours go first, so the caller's own ASAN_OPTIONS win where they overlap.
            const char* asan = getenv("ASAN_OPTIONS");
            const std::string quarantine = "quarantine_size_mb=" + std::to_string(kQuarantineMb);
            setenv("ASAN_OPTIONS", (asan ? quarantine + ":" + asan : quarantine).c_str(), 1);
            execl(o.quorl.c_str(), o.quorl.c_str(), "--headless", "--memory-store", "--seed", seed.c_str(),
                  "--script", "-", static_cast<char*>(nullptr));
            std::fprintf(stderr, "quorl-soak: cannot run %s: %s\n", o.quorl.c_str(), strerror(errno));
            _exit(127);
        }
        gGame = pid_;
        close(in[0]);
        close(out[1]);
        close(errFd);
        toGame_ = in[1];
        fromGame_ = fdopen(out[0], "r");
    }
    ~Game() {
        if (fromGame_) std::fclose(fromGame_);
        if (toGame_ >= 0) close(toGame_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (!errPath_.empty()) unlink(errPath_.c_str());
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void send(const std::string& line) {
        const std::string text = line + '\n';
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(toGame_, text.data() + done, text.size() - done);
            if (n <= 0) throw SoakError("quorl stopped reading its script at '" + line + "'" + ended());
            done += size_t(n);
        }
    }

    std::string ask(const std::string& line) {
        send(line);
        std::string answer;
        for (int c; (c = std::fgetc(fromGame_)) != '\n';) {
            if (c == EOF) throw SoakError("quorl ended after '" + line + "'" + ended());
            answer += char(c);
        }
        return answer;
    }

    json state() {
        const std::string text = ask("state");
        try {
            return json::parse(text);
        } catch (const json::exception& e) {
            throw SoakError("'state' answered something that is not JSON: " + text.substr(0, 200));
        }
    }

    /// Ends the script and waits for quorl to exit; throws unless it exits with 0 and a clean stderr.
    void finish() {
        close(toGame_);
        toGame_ = -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        const std::string err = stderrText();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw SoakError("quorl " + describe(status) + " at the end of the script" + tail(err));
        for (const char* mark : {"Sanitizer", "runtime error:"})
            if (err.find(mark) != std::string::npos)
                throw SoakError(std::string("quorl's stderr holds a sanitizer report (\"") + mark + "\")" +
                                tail(err));
    }

private:
    static std::string describe(int status) {
        if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
        if (WIFSIGNALED(status)) return std::string("was killed by signal ") + strsignal(WTERMSIG(status));
        return "ended oddly";
    }
    std::string stderrText() const {
        std::ifstream f(errPath_);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    static std::string tail(const std::string& err) {
        if (err.empty()) return "";
        const size_t keep = 6000;
        return "; its stderr" + std::string(err.size() > keep ? " ends" : "") + ":\n" +
               (err.size() > keep ? err.substr(err.size() - keep) : err);
    }
    // Why the game went away, once it has: its exit and the end of its stderr.
    std::string ended() {
        if (pid_ <= 0) return "";
        int status = 0;
        if (waitpid(pid_, &status, 0) != pid_) return "";
        pid_ = -1;
        return " (" + describe(status) + ")" + tail(stderrText());
    }

    pid_t pid_ = -1;
    int toGame_ = -1;
    FILE* fromGame_ = nullptr;
    std::string errPath_;
};

bool has(const json& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

const json& at(const json& s, const char* pointer) {
    const json::json_pointer p(pointer);
    if (!s.contains(p)) throw SoakError(std::string("state has no ") + pointer);
    return s.at(p);
}

bool screensAre(const json& s, std::initializer_list<const char*> names) {
    const json& list = at(s, "/screens");
    if (list.size() != names.size()) return false;
    size_t i = 0;
    for (const char* n : names)
        if (list[i++] != n) return false;
    return true;
}

bool rewardLoaded(const json& s) {
    for (const auto& w : at(s, "/ads/waterfalls"))
        if (w.at("kind") == "rewarded") return w.at("state") == "loaded";
    return false;
}

enum class Kind { Declined, Revived, Spin, Tripled };
const char* kindName(Kind k) {
    switch (k) {
        case Kind::Declined:
            return "declined revive";
        case Kind::Revived:
            return "rewarded revive";
        case Kind::Spin:
            return "rewarded spin";
        case Kind::Tripled:
            return "rewarded tripling";
    }
    return "?";
}

struct Sample {
    long long nodes = 0, poolNodes = 0, created = 0, highWater = 0, idle = 0, rss = 0;
};

// One soak: the launch, then the cycles, each from the start screen back to it.
class Soak {
public:
    Soak(const Options& o) : o_(o), game_(o), rng_(o.seed) {}

    void run() {
        boot();
        samples_.push_back(sample());
        for (cycle_ = 1; cycle_ <= o_.cycles; ++cycle_) {
            const Kind kind = Kind(rng_() % 4);
            ++kinds_[int(kind)];
            playCycle(kind);
            samples_.push_back(sample());
            check();
            if (o_.verbose) {
                const Sample& s = samples_.back();
                std::cout << "cycle " << cycle_ << " " << kindName(kind) << ": nodes " << s.nodes << ", pool "
                          << s.created << " made (" << s.poolNodes << " nodes), high-water " << s.highWater
                          << ", rss " << mb(s.rss) << " MB" << std::endl;
            }
        }
        game_.finish();
    }

    void report(double elapsed) const {
        const Sample& first = samples_[size_t(rssReference())];
        const Sample& last = samples_.back();
        std::printf(
            "soak: seed %u, %d cycles in %.0f s (%d declined revives, %d rewarded revives, %d rewarded "
            "spins, %d rewarded triplings; %d ads the game asked for itself closed)\n",
            o_.seed, o_.cycles, elapsed, kinds_[0], kinds_[1], kinds_[2], kinds_[3], unasked_);
        std::printf(
            "soak: nodes %lld at the end (%lld in the pool's %lld creatures and props; high-water %lld)\n",
            last.nodes, last.poolNodes, last.created, last.highWater);
        std::printf("soak: RSS %.1f MB after cycle %d, %.1f MB after cycle %d: %+.1f MB (%s)\n",
                    mb(first.rss), rssReference(), mb(last.rss), o_.cycles, mb(last.rss - first.rss),
                    rssChecked() ? ("bound " + twoPlaces(o_.rssBoundMb) + " MB").c_str()
                                 : "not checked: fewer than 200 cycles after the first");
    }

private:
    static double mb(long long bytes) { return double(bytes) / (1024.0 * 1024.0); }

    [[noreturn]] void fail(const std::string& what, const json& s = nullptr) const {
        std::string msg = "cycle " + std::to_string(cycle_) + ": " + what;
        if (!s.is_null()) msg += "\nstate: " + s.dump();
        throw SoakError(msg);
    }

    // Waits in steps of `step` seconds until `done` holds, for at most `most` seconds.
    template <class Done>
    json waitFor(Done done, const std::string& what, double most, double step = 0.1) {
        json s = game_.state();
        for (double t = 0; !done(s); t += step) {
            if (t > most) fail(what + " did not happen within " + twoPlaces(most) + " s", s);
            game_.send("wait " + twoPlaces(step));
            s = game_.state();
        }
        return s;
    }

    double between(double lo, double hi) { return lo + (hi - lo) * double(rng_() % 1001) / 1000.0; }
    static std::string twoPlaces(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", v);
        return buf;
    }

    void boot() {
        game_.send("ad-sim reward-seconds " + twoPlaces(kRewardSeconds));
        waitFor([](const json& s) { return screensAre(s, {"MainMenuUI"}); }, "the main menu", 10);
        game_.send("click MainMenuUI/PlayBut");
        onStartScreen();
    }

    // A rewarded ad is up: watch it to its reward, then close it.
    void watchRewarded(const char* forWhat) {
        const json s = game_.state();
        const json& showing = at(s, "/ads/showing");
        if (showing.is_null() || showing.at("kind") != "rewarded")
            fail(std::string("no rewarded ad for ") + forWhat, s);
        game_.send("wait " + twoPlaces(kRewardSeconds + 0.1));
        game_.send("click AdClose");
        game_.send("frames 1");
    }

    void awaitReward(const char* forWhat) {
        waitFor(rewardLoaded, std::string("a rewarded ad loaded for ") + forWhat, 5);
    }

    // Back on the start screen with no ad in the way.
    void onStartScreen() {
        json s = waitFor([](const json& x) { return has(at(x, "/screens"), "StartUI"); }, "the start screen",
                         30, 0.25);
        const json& showing = at(s, "/ads/showing");
        if (!showing.is_null()) {
            if (showing.at("kind") != "interstitial")
                fail("a " + showing.at("kind").dump() + " ad over the start screen", s);
            game_.send("click AdClose");
            game_.send("frames 1");
            s = game_.state();
        }
        if (!at(s, "/ads/showing").is_null() || !has(at(s, "/screens"), "StartUI"))
            fail("the start screen is not clear", s);
    }

    // An ad the game asked for by itself (a prop's, a zoom's): closed at once.
    bool closeAnyAd(const json& s) {
        if (at(s, "/ads/showing").is_null()) return false;
        game_.send("click AdClose");
        game_.send("frames 1");
        ++unasked_;
        return true;
    }

    // Some play with the field as it comes (short of the time a creature needs to reach the
    // player, so no lane creature ends the run on its own), then a creature big enough to cost
    // every hit point, until the revive screen opens.
    void die(double most) {
        game_.send("wait " + twoPlaces(between(0.2, most)));
        for (int tries = 0;; ++tries) {
            const json s = game_.state();
            if (has(at(s, "/screens"), "RecurUI")) return;
            if (tries > 20) fail("the player does not die", s);
            if (closeAnyAd(s)) continue;
            if (at(s, "/player/invincible") == true) {
                game_.send("wait 0.3");
                continue;
            }
            const int top = at(s, "/grades").get<int>();
            game_.send("contact " + std::to_string(std::min(top, at(s, "/player/grade").get<int>() + 3)));
        }
    }

    void decline() {
        // Mostly "No thanks" once it shows (1.1 s in); now and then the countdown runs out (5.1 s).
        if (rng_() % 4 == 0) {
            game_.send("wait 5.2");
        } else {
            game_.send("wait 1.2");
            game_.send("click RecurUI/NoBut");
        }
        const json s = game_.state();
        if (!screensAre(s, {"GamUI", "EndUI"})) fail("declining the revive did not open the end screen", s);
    }

    void playCycle(Kind kind) {
        if (kind == Kind::Spin) {
            awaitReward("the spin");
            game_.send("click StartUI/AdsBut");
            watchRewarded("the spin");
            const json s = game_.state();
            if (at(s, "/start/spinning") != true) fail("the reels do not spin after the reward", s);
            const int grade = at(s, "/start/reward").get<int>() + 2;
            const json run = waitFor([](const json& s) { return screensAre(s, {"GamUI"}); },
                                     "the run after the spin", 10, 0.25);
            if (at(run, "/player/grade") != grade)
                fail("the spin's run does not start at grade " + std::to_string(grade), run);
        } else {
            game_.send("click StartUI/PlayBut");
            const json s = game_.state();
            if (!screensAre(s, {"GamUI"}) || at(s, "/player/grade") != 1)
                fail("Play did not start a run at grade 1", s);
        }

        die(2.5);
        if (kind == Kind::Revived) {
            awaitReward("the revive");
            game_.send("click RecurUI/ResurrectionBut");
            watchRewarded("the revive");
            const json s = game_.state();
            if (!screensAre(s, {"GamUI"}) || at(s, "/player/hp") != 3)
                fail("the reward did not revive the player", s);
            die(1);
        }
        decline();

        if (kind == Kind::Tripled) {
            const int score = at(game_.state(), "/end/playerScore").get<int>();
            awaitReward("the tripling");
            game_.send("click EndUI/RecurBut");
            watchRewarded("the tripling");
            const json s = game_.state();
            if (at(s, "/end/playerScore") != 3 * score)
                fail("the reward did not triple the score " + std::to_string(score), s);
        } else {
            game_.send("click EndUI/BackBut");
        }
        onStartScreen();
    }

    Sample sample() {
        const json s = game_.state();
        Sample x;
        x.nodes = at(s, "/nodes").get<long long>();
        x.poolNodes = at(s, "/pool/nodes").get<long long>();
        x.created = at(s, "/pool/created").get<long long>();
        x.highWater = at(s, "/pool/highWater").get<long long>();
        x.idle = at(s, "/pool/idleCreatures").get<long long>() + at(s, "/pool/idleProps").get<long long>();
        x.rss = s.contains("rss") ? s["rss"].get<long long>() : 0;
        return x;
    }

    bool rssChecked() const { return o_.cycles > kRssWindow; }
    int rssReference() const {
        return o_.cycles > kRssWindow ? o_.cycles - kRssWindow : std::min(1, o_.cycles);
    }

    void check() {
        const Sample& s = samples_.back();
        // The pool makes an object only when every one of its kind is out.
        if (s.created > s.highWater)
            fail("the pool has made " + std::to_string(s.created) + " creatures and props, but at most " +
                 std::to_string(s.highWater) + " were ever out at once");
        // Between runs the field is empty: everything is back in the pool.
        if (s.idle != s.created)
            fail(std::to_string(s.created - s.idle) + " of the pool's " + std::to_string(s.created) +
                 " creatures and props did not come back after the run");
        // Whatever is not the pool's is the same after every cycle: the screens, the player, the
        // play field. Only new pool objects may add nodes, and only the ones they were built with.
        const Sample& first = samples_[1];
        if (s.nodes - s.poolNodes != first.nodes - first.poolNodes)
            fail("the scene holds " + std::to_string(s.nodes) + " nodes, " + std::to_string(s.poolNodes) +
                 " of them built into the pool's objects; the rest were " +
                 std::to_string(first.nodes - first.poolNodes) + " after cycle 1 and are now " +
                 std::to_string(s.nodes - s.poolNodes));
        if (cycle_ == o_.cycles && s.rss && rssChecked()) {
            const Sample& ref = samples_[size_t(rssReference())];
            if (mb(s.rss - ref.rss) > o_.rssBoundMb)
                fail("resident memory grew by " + twoPlaces(mb(s.rss - ref.rss)) + " MB since cycle " +
                     std::to_string(rssReference()) + " (bound " + twoPlaces(o_.rssBoundMb) + " MB)");
        }
    }

    const Options& o_;
    Game game_;
    std::mt19937 rng_;
    int cycle_ = 0;
    int kinds_[4] = {};
    int unasked_ = 0;
    std::vector<Sample> samples_;
};

}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    const Options o = parse(argc, argv);
    signal(SIGALRM, onTimeout);
    alarm(unsigned(o.timeoutSeconds));
    std::cout << "soak: seed " << o.seed << ", " << o.cycles << " cycles (replay: quorl-soak --quorl "
              << o.quorl << " --seed " << o.seed << " --cycles " << o.cycles << ")" << std::endl;
    const auto t0 = std::chrono::steady_clock::now();
    try {
        Soak soak(o);
        soak.run();
        soak.report(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    } catch (const SoakError& e) {
        std::cerr << "soak: FAILED (seed " << o.seed << "): " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
