// quorl: the game in a window, or headless for tests and scripts.
#include <fstream>
#include <iostream>

#include "app/autoplay.h"
#include "app/host.h"
#include "app/options.h"
#include "app/preflight.h"
#include "app/script.h"
#include "engine/core/asset_error.h"

// Parses the options, checks the files they name, and only then builds the Host. Autoplay takes
// precedence over a script, and a script over the plain loops. Bad options and exceptions end with
// code 1, while a script run returns the code runScript gives.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::Options options;
    try {
        options = app::parseOptions(args);
    } catch (const std::invalid_argument& e) {
        std::cerr << "quorl: " << e.what() << '\n';
        return 1;
    }
    if (options.help) {
        std::cout << app::usage();
        return 0;
    }
    if (options.version) {
        std::cout << "quorl " << QUORL_VERSION << '\n';
        return 0;
    }
    try {
        const auto exe = std::filesystem::absolute(argv[0]);
        // Everything that can be checked is checked before the engine creates the data folder.
        std::ifstream script;
        // A script of "-" is read live from standard input, so there is no file to open.
        if (options.script && *options.script != "-") script = app::openScript(*options.script);
        const auto assets = app::findAssets(options, exe);
        app::checkAssetsFolder(assets, options.assets.has_value());
        if (options.templatePath) app::checkTemplate(assets, *options.templatePath);
        if (!options.headless) app::requireDisplay();

        app::Host host(options, exe);
        if (options.autoplay) {
            app::AutoplayOptions play;
            play.runs = *options.autoplay;
            // Any name but "clumsy" plays as careful. `bot` is dereferenced unchecked, so it must
            // be set whenever autoplay is.
            play.bot = *options.bot == "clumsy" ? app::BotKind::Clumsy : app::BotKind::Careful;
            play.ads = options.ads;
            // Read from the engine and not from the options: when no seed was given, the engine's
            // config holds the one taken from the clock.
            play.seed = host.engine().config().seed;
            app::runAutoplay(host, play, std::cout);
            return 0;
        }
        if (options.script) {
            if (*options.script == "-")
                return app::runScript(host, std::cin, std::cout, std::cerr, app::ScriptSource::Live);
            return app::runScript(host, script, std::cout, std::cerr, app::ScriptSource::File);
        }
        return options.headless ? host.runHeadless() : host.runWindow();
    } catch (const std::exception& e) {
        std::cerr << "quorl: " << e.what() << '\n';
        return 1;
    }
}
