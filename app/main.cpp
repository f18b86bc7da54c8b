// quorl: the game in a window, or headless for tests and scripts.
#include <fstream>
#include <iostream>

#include "app/host.h"
#include "app/options.h"
#include "app/script.h"
#include "engine/core/asset_error.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::Options options;
    try {
        options = app::parseOptions(args);
    } catch (const std::invalid_argument& e) {
        std::cerr << "quorl: " << e.what() << '\n';
        return 2;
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
        app::Host host(options, std::filesystem::absolute(argv[0]));
        if (options.script) {
            if (*options.script == "-") return app::runScript(host, std::cin, std::cout, std::cerr);
            std::ifstream in(*options.script);
            if (!in) {
                std::cerr << "quorl: " << *options.script << ": cannot open the script\n";
                return 1;
            }
            return app::runScript(host, in, std::cout, std::cerr);
        }
        return options.headless ? host.runHeadless() : host.runWindow();
    } catch (const std::exception& e) {
        std::cerr << "quorl: " << e.what() << '\n';
        return 1;
    }
}
