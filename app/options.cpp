/*
 * Turns the command line into one Options value and settles where the assets and the player's
 * record live. parseOptions walks the arguments once from left to right, hands sizes, numbers and
 * seconds to small checkers, and stops at the first bad one with std::invalid_argument. Rules
 * between options wait until the walk is over, so their order on the line does not matter. The two
 * folder finders take the finished Options and fall back on the environment or the program's own
 * location. They only work out a path and create nothing.
 */
#include "app/options.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "app/number_text.h"

#include "ads/platform/http_address.h"

namespace app {

namespace {
// --seconds runs that many seconds at 60 frames each; a million seconds (over eleven days) keeps
// the frame count well inside an int.
constexpr double kMaxSeconds = 1e6;

// The limit is also written out in the --autoplay error text, so change both together. It keeps
// the later cast to int in range.
constexpr int64_t kMaxAutoplayRuns = 100000;

// The bot plays the game from its launch to the end of its runs: nothing else may drive it.
void checkAutoplay(Options& o) {
    // Bot settings without a bot run are refused rather than ignored.
    if (!o.autoplay) {
        if (o.bot) throw std::invalid_argument("--bot: only with --autoplay N");
        if (o.ads) throw std::invalid_argument("--ads: only with --autoplay N");
        return;
    }
    // These checks ask whether an option was given, not what it holds, so --seconds 0 conflicts as
    // well.
    if (o.script) throw std::invalid_argument("--autoplay: not with --script (the bot plays alone)");
    if (o.templatePath)
        throw std::invalid_argument("--autoplay: not with --template (the bot plays the game)");
    if (o.seconds) throw std::invalid_argument("--autoplay: not with --seconds (the runs end the play)");
    // With this default, bot is set exactly when autoplay is.
    if (!o.bot) o.bot = "careful";
    // Naming --data-dir leaves memoryStore as the command line set it, so giving both options
    // keeps both.
    if (!o.dataDir) o.memoryStore = true;
}

double parseSeconds(const std::string& opt, const std::string& v) {
    const auto d = parseDecimal(v);
    // Both ends are allowed: 0 and 1000000 pass, while -0.5 and 1000000.5 get the same error as
    // text that is no number.
    if (d && *d >= 0 && *d <= kMaxSeconds) return *d;
    throw std::invalid_argument(opt + ": expected seconds from 0 to 1000000, got '" + v + "'");
}
}  // namespace

std::string usage() {
    // Defaults are typed by hand here: 720x1280, 450x800 and "careful" repeat values set in
    // Options and checkAutoplay, so a change there needs one here.
    return "usage: quorl [options]\n"
           "With no options the game opens in a window (the mouse is the finger; F11: full screen).\n"
           "  --headless           run without a window, at 60 simulated frames per second, as fast as "
           "possible;\n"
           "                       without --seconds or --script it runs until stopped (Ctrl-C)\n"
           "  --screen WxH         headless screen size in pixels (default 720x1280)\n"
           "  --window WxH         the window's size in pixels (default 450x800)\n"
           "  --seconds S          end after S seconds of simulated time (headless)\n"
           "  --script FILE        run a test script headless and print its results; '-' reads standard "
           "input\n"
           "  --assets DIR         the assets folder (default: beside the program)\n"
           "  --data-dir DIR       where the player's record is kept (default: $XDG_DATA_HOME/quorl)\n"
           "  --memory-store       keep the player's record in memory only (nothing is written)\n"
           "  --seed N             seed of the random generator\n"
           "  --lang NAME          system language name (e.g. English, ChineseSimplified)\n"
           "  --log FILE           also append the log to FILE\n"
           "  --template PATH      show one template instead of the game (for trying assets)\n"
           "  --settings FILE      a settings file read after the shipped one and the data folder's\n"
           "  --remote-config URL  where the remote configuration is fetched from (http://host:port/path)\n"
           "  --pref KEY=VALUE     store an integer in the player's record before the game starts\n"
           "                       (may be repeated)\n"
           "  --dev                development build flag\n"
           "  --autoplay N         play N whole runs headless with the bot and print one JSON line per "
           "run\n"
           "                       and a summary (implies --memory-store unless --data-dir is given)\n"
           "  --bot careful|clumsy how the bot plays (default careful)\n"
           "  --ads                the bot watches rewarded ads (spin, revive, props, tripling)\n"
           "  --help               this text\n"
           "  --version            the version\n";
}

namespace {
// WxH, each side 16 to 8192 pixels.
void parseSize(const std::string& opt, const std::string& v, int& width, int& height) {
    // For "720x1280" the first x is at 3, which gives "720" and "1280". Without an x neither side
    // is parsed; npos + 1 would wrap to 0 and read the whole text as the height.
    const auto x = v.find('x');
    const std::string_view text(v);
    const auto w = x == std::string::npos ? std::nullopt : parseWhole(text.substr(0, x), 16, 8192);
    const auto h = x == std::string::npos ? std::nullopt : parseWhole(text.substr(x + 1), 16, 8192);
    // Both sides are checked before either is written, so a bad size leaves width and height as
    // they were.
    if (!w || !h) throw std::invalid_argument(opt + ": expected WxH (16 to 8192), got '" + v + "'");
    width = int(*w);
    height = int(*h);
}
}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the option and moves i onto it; the loop's ++i then steps past
        // both. With "--seed" at 0 and "7" at 1, i becomes 1 and the next option is read at 2.
        // Call it once per option, since a second call would take the argument after that. `a`
        // stays bound to the option itself, so messages still name it.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + ": missing value");
            return args[++i];
        };
        if (a == "--headless")
            o.headless = true;
        else if (a == "--screen")
            parseSize(a, value(), o.screenWidth, o.screenHeight);
        else if (a == "--window") {
            parseSize(a, value(), o.windowWidth, o.windowHeight);
        } else if (a == "--seconds")
            o.seconds = parseSeconds(a, value());
        else if (a == "--script") {
            const std::string& v = value();
            // Only one script runs: a second one would be dropped without a word.
            if (o.script)
                throw std::invalid_argument("--script: given twice ('" + *o.script + "' and '" + v +
                                            "'): give one script");
            o.script = v;
        } else if (a == "--assets")
            o.assets = value();
        else if (a == "--data-dir")
            o.dataDir = value();
        else if (a == "--memory-store")
            o.memoryStore = true;
        else if (a == "--seed") {
            const std::string& v = value();
            // 4294967295 is the largest uint32_t, so the cast below loses nothing.
            const auto seed = parseWhole(v, 0, 4294967295);
            if (!seed)
                throw std::invalid_argument("--seed: expected an integer from 0 to 4294967295, got '" + v +
                                            "'");
            o.seed = uint32_t(*seed);
        } else if (a == "--lang")
            o.language = value();
        else if (a == "--log")
            o.logFile = value();
        else if (a == "--template")
            o.templatePath = value();
        else if (a == "--settings")
            o.settingsFile = value();
        else if (a == "--remote-config") {
            const std::string& v = value();
            // An empty value skips the address check and is still stored, so the option then
            // counts as given.
            if (!v.empty() && !quorl::ParseHttpAddress(v))
                throw std::invalid_argument("--remote-config: expected http://host[:port]/path (or https)");
            o.remoteConfigUrl = v;
        } else if (a == "--pref") {
            const std::string& v = value();
            // The split is at the first '=', so a key cannot contain one: "coins=25" gives "coins"
            // and 25. A position of 0 means an empty key, refused below.
            const auto eq = v.find('=');
            const auto n = eq == std::string::npos
                               ? std::nullopt
                               : parseWhole(std::string_view(v).substr(eq + 1), INT32_MIN, INT32_MAX);
            if (eq == 0 || !n)
                throw std::invalid_argument(
                    "--pref: expected KEY=VALUE with a whole VALUE from -2147483648 to "
                    "2147483647, got '" +
                    v + "'");
            // A repeated key is kept as a separate entry, in the order typed.
            o.prefs.emplace_back(v.substr(0, eq), int32_t(*n));
        } else if (a == "--dev")
            o.dev = true;
        else if (a == "--autoplay") {
            const std::string& v = value();
            const auto n = parseWhole(v, 1, kMaxAutoplayRuns);
            if (!n)
                throw std::invalid_argument("--autoplay: expected a number of runs from 1 to 100000, got '" +
                                            v + "'");
            o.autoplay = int(*n);
        } else if (a == "--bot") {
            const std::string& v = value();
            if (v != "careful" && v != "clumsy")
                throw std::invalid_argument("--bot: expected careful or clumsy, got '" + v + "'");
            o.bot = v;
        } else if (a == "--ads")
            o.ads = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else
            throw std::invalid_argument("unknown option '" + a + "' (see --help)");
    }
    checkAutoplay(o);
    if (o.script || o.autoplay) o.headless = true;
    return o;
}

std::filesystem::path findAssets(const Options& o, const std::filesystem::path& exe) {
    // A folder the user named is returned as it is, even when it does not exist; checkAssetsFolder
    // is what reports that.
    if (o.assets) return *o.assets;
    const auto dir = exe.parent_path();
    // For /opt/q/bin/quorl this tries /opt/q/bin/assets, then /opt/q/bin/../share/quorl/assets.
    for (auto candidate : {dir / "assets", dir / ".." / "share" / "quorl" / "assets"})
        if (std::filesystem::is_directory(candidate)) return candidate;
    // The last resort is a path fixed at build time, returned without looking at the disk.
    return QUORL_SOURCE_ASSETS;
}

std::filesystem::path findDataDir(const Options& o) {
    if (o.dataDir) return *o.dataDir;
    // A variable that is set but empty counts as unset; otherwise the result would be a path
    // relative to the current folder.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "quorl";
    if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/quorl";
    // With neither variable usable, the record's place depends on where the program was started.
    return std::filesystem::current_path() / ".quorl";
}

}  // namespace app
