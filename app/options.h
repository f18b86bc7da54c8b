#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

/// The command line of `quorl`.
struct Options {
    bool headless = false;
    int screenWidth = 720, screenHeight = 1280;
    int windowWidth = 450, windowHeight = 800;
    std::optional<double> seconds;
    std::optional<std::string> script;  // a file, or "-" for standard input
    std::optional<std::filesystem::path> assets;
    std::optional<std::filesystem::path> dataDir;
    bool memoryStore = false;
    std::optional<uint32_t> seed;
    std::optional<std::string> language;
    std::optional<std::string> logFile;
    std::optional<std::string> templatePath;
    std::optional<std::filesystem::path> settingsFile;
    std::optional<std::string> remoteConfigUrl;
    /// --pref KEY=VALUE, stored in the player's record before the game starts, in the given order.
    std::vector<std::pair<std::string, int32_t>> prefs;
    bool dev = false;
    /// --autoplay N: N whole runs played by the bot, from launch, one JSON line each.
    std::optional<int> autoplay;
    /// --bot: how the bot plays ("careful" or "clumsy"); --ads: it watches rewarded ads.
    std::optional<std::string> bot;
    bool ads = false;
    bool help = false;
    bool version = false;
};

/// Parses argv; throws std::invalid_argument with a message naming the bad option.
Options parseOptions(const std::vector<std::string>& args);
/// The text of --help.
std::string usage();

/// The assets folder: --assets, else beside the program, else where it is installed, else the
/// source tree it was built from.
std::filesystem::path findAssets(const Options& o, const std::filesystem::path& exe);
/// The player's data folder: --data-dir, else $XDG_DATA_HOME/quorl, else ~/.local/share/quorl.
std::filesystem::path findDataDir(const Options& o);

}  // namespace app
