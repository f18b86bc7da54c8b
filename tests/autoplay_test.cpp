// The bot plays whole runs from the launch: the same seed gives the same lines, each line holds the
// run's record, and the summary counts what the lines say.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/host.h"
#include "app/options.h"

namespace {

// Each call parses its arguments afresh and builds its own Host, so two calls share no host
// object. The arguments must hold --autoplay, as its value is dereferenced unchecked; any bot name
// but "clumsy" plays as Careful.
std::string play(const std::vector<std::string>& args) {
    const app::Options o = app::parseOptions(args);
    app::Host host(o, QUORL_BINARY);
    app::AutoplayOptions a;
    a.runs = *o.autoplay;
    a.bot = *o.bot == "clumsy" ? app::BotKind::Clumsy : app::BotKind::Careful;
    a.ads = o.ads;
    // Read back from the engine's configuration, so the bot gets the seed the host really runs
    // with.
    a.seed = host.engine().config().seed;
    std::ostringstream out;
    app::runAutoplay(host, a, out);
    return out.str();
}

// Parses each line by itself; parse throws on a blank or non-JSON line, so stray output fails the
// test.
std::vector<nlohmann::json> lines(const std::string& text) {
    std::vector<nlohmann::json> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) v.push_back(nlohmann::json::parse(l));
    return v;
}

TEST(Autoplay, TheSameSeedPlaysTheSameRunsAndTheSummaryCountsThem) {
    const std::vector<std::vector<std::string>> cases = {
        {"--autoplay", "3", "--seed", "11", "--bot", "clumsy"},
        {"--autoplay", "1", "--seed", "12", "--bot", "careful", "--ads"},
    };
    for (const auto& args : cases) {
        // Arguments are read by position: 1 is the run count, 3 the seed, 5 the bot. A new case
        // must keep that order.
        SCOPED_TRACE(args[5] + (args.size() > 6 ? " --ads" : ""));
        const std::string first = play(args);
        EXPECT_EQ(play(args), first);
        const auto runs = lines(first);
        const int n = std::stoi(args[1]);
        // One line per run plus the summary, so 3 runs give 4 lines; a fatal check, since the loop
        // indexes them.
        ASSERT_EQ(int(runs.size()), n + 1) << first;
        double seconds = 0;
        int top = 0;
        for (int i = 0; i < n; ++i) {
            const auto& r = runs[size_t(i)];
            EXPECT_EQ(r["run"], i + 1);
            EXPECT_EQ(r["seed"], std::stoi(args[3]));
            EXPECT_GT(r["seconds"].get<double>(), 0);
            EXPECT_GE(r["grade"].get<int>(), 1);
            EXPECT_GE(r["score"].get<int>(), 1);
            EXPECT_TRUE(r["end"] == "top" || r["end"] == "declined") << r;
            seconds += r["seconds"].get<double>();
            top += r["end"] == "top";
        }
        const auto& s = runs.back();
        EXPECT_EQ(s["runs"], n);
        EXPECT_EQ(s["top"], top);
        // Every run ended as "top" or "declined", so 3 runs with 1 top leave 2 declined.
        EXPECT_EQ(s["declined"], n - top);
        // The tolerance grows with the number of summed values: 3 runs allow 0.03.
        EXPECT_NEAR(s["gameSeconds"].get<double>(), seconds, 0.01 * n);
    }
}

TEST(Autoplay, WithAdsTheTriplingIsWatched) {
    const auto runs = lines(play({"--autoplay", "2", "--seed", "12", "--ads"}));
    ASSERT_EQ(runs.size(), 3u);
    // The board's score is three times the run's EX once the tripling's ad has paid out.
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(runs[i]["score"].get<int>() % 3, 0) << runs[i];
}

}  // namespace
