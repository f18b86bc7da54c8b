// The default show probability through the driver: 100 plays of "interstitial", each given time to
// reload, reach the waterfall about 70 times and show an ad every time they do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/driver_process.h"

namespace {

TEST(AdsDriver, HundredInterstitialPlaysUnderTheDefaultConfiguration) {
    quorl_test::DriverProcess d({"--headless", "--memory-store", "--seed", "11"}, false);
    d.send("start 1");
    d.send("quiet");
    d.send("wait 1");
    d.log();
    int reached = 0, shown = 0;
    for (int i = 0; i < 100; ++i) {
        d.send("ad-play interstitial");
        d.send("ads");
        const auto ads = nlohmann::json::parse(d.answer());
        const auto log = d.log();
        const bool passed = std::find(log.begin(), log.end(), "INFO: interstitial") != log.end();
        ASSERT_EQ(std::count(log.begin(), log.end(), "INFO: PlayAds:interstitial"), 1);
        reached += passed;
        if (!ads["showing"].is_null()) {
            ++shown;
            EXPECT_EQ(ads["showing"]["kind"], "interstitial");
            d.send("click AdClose");
        }
        EXPECT_EQ(passed, !ads["showing"].is_null()) << "play " << i;  // every pass finds an ad loaded
        d.send("wait 1");
    }
    EXPECT_GE(reached, 55);
    EXPECT_LE(reached, 85);
    EXPECT_EQ(shown, reached);
    std::printf("%d of 100 plays reached the waterfall\n", reached);
}

}  // namespace
