// The ad data: the authoring step that turns the two unit lists into the "AdsData" asset, the
// shipped asset matching its lists, and the JSON forms of both assets.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ads/ads_authoring.h"
#include "ads/ads_data.h"

using namespace quorl;

namespace {

// The first line is skipped whatever it holds, as the case with a placement in its place shows, so
// the first line that can be reported is 2.
const char* kHeader = "Name\tAdsType\tDscribe\tAdsIDJsons\n";

// Builds the units column as JSON: {"max", 0} becomes
// [{"ad_source":"max","ad_id":"max-id","ad_order":0}], and an empty list gives "[]". The id is
// derived from the source, so an expected message can name the unit, as 'max-id' does.
std::string units(std::initializer_list<std::pair<const char*, int>> list) {
    std::string s = "[";
    for (auto& [src, rank] : list) {
        // A length above 1 means a unit already follows the bracket, so the comma goes between
        // units and not before the first.
        if (s.size() > 1) s += ",";
        s += std::string("{\"ad_source\":\"") + src + "\",\"ad_id\":\"" + src +
             "-id\",\"ad_order\":" + std::to_string(rank) + "}";
    }
    return s + "]";
}

// Binary mode keeps line ends as they are on disk, which the byte-for-byte comparisons need. A
// file that cannot be opened reads as empty text.
std::string fileText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One input and its whole outcome. `placements` and `error` can both be filled: a fault stops the
// build, but the placements before the faulty line stay in the list.
struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> placements;  // names built, in order
    std::vector<std::vector<int>> ranks;  // ranks of each placement's units, in stored order
    std::string error;                    // "" when it must succeed; else the whole message
};

TEST(AdsAuthoring, Cases) {
    // Ends in a line feed while `b` does not, so a case decides by what it appends whether its
    // last line is terminated.
    const std::string a = "a\trewarded\tfirst\t" + units({{"max", 0}}) + "\n";
    const std::string b = "b\tbanner\tsecond\t" + units({{"admob", 0}, {"max", 1}});
    const Case cases[] = {
        {"final line feed", kHeader + a + b + "\n", {"a", "b"}, {{0}, {0, 1}}, ""},
        // A placement that would be dropped or named twice is refused, not built.
        {"no final line feed",
         kHeader + a + b,
         {"a"},
         {{0}},
         "L.tsv:3: the last line does not end with a line feed (its placement would be lost)"},
        {"a header and no placement", kHeader, {}, {}, "L.tsv:2: no placements after the header line"},
        {"nothing at all", "", {}, {}, "L.tsv:2: no placements after the header line"},
        {"a binary first line",
         std::string("\x89PNG\r\0\x1a\x01", 8),
         {},
         {},
         "L.tsv:2: no placements after the header line"},
        {"a name twice",
         kHeader + a + b + "\n" + a,
         {"a", "b"},
         {{0}, {0, 1}},
         "L.tsv:4: placement 'a' is named twice (first on line 2)"},
        {"header that looks like a placement", a + a, {"a"}, {{0}}, ""},
        {"ranks 2, 0, 5",
         std::string(kHeader) + "r\trewarded\t\t" + units({{"csj", 2}, {"max", 0}, {"admob", 5}}) + "\n",
         {"r"},
         {{0, 2, 5}},
         ""},
        {"rank near 2^31 ends at once",
         std::string(kHeader) + "r\trewarded\t\t" + units({{"max", 2147483647}, {"csj", 0}}) + "\n",
         {"r"},
         {{0, 2147483647}},
         ""},
        {"empty waterfall", std::string(kHeader) + "e\tinterstitial\t\t[]\n", {"e"}, {{}}, ""},
        {"CRLF line ends",
         std::string("h\r\n") + "a\trewarded\tfirst\t" + units({{"max", 0}}) + "\r\n",
         {"a"},
         {{0}},
         ""},
        {"columns after the fourth ignored",
         std::string(kHeader) + "x\tbanner\td\t[]\textra\tmore\n",
         {"x"},
         {{}},
         ""},
        {"type reward is not a member",
         kHeader + a + "r\treward\t\t[]\n",
         {"a"},
         {{0}},
         "L.tsv:3: type 'reward' is not one of banner, interstitial, rewarded"},
        {"repeated rank",
         kHeader + a + "r\trewarded\t\t" + units({{"max", 1}, {"csj", 1}}) + "\n",
         {"a"},
         {{0}},
         "L.tsv:3: rank 1 appears twice"},
        {"negative rank",
         std::string(kHeader) + "r\trewarded\t\t" + units({{"max", -1}}) + "\n",
         {},
         {},
         "L.tsv:2: negative rank -1 (unit 'max-id')"},
        {"fewer than four columns",
         std::string(kHeader) + "r\trewarded\t[]\n",
         {},
         {},
         "L.tsv:2: expected 4 tab-separated columns (name, type, description, units), got 3"},
        {"units not an array",
         std::string(kHeader) + "r\trewarded\t\t{\"ad_source\":\"max\"}\n",
         {},
         {},
         "L.tsv:2: column 4 is not a JSON array of ad units"},
        {"units not JSON",
         std::string(kHeader) + "r\trewarded\t\t[{\n",
         {},
         {},
         "L.tsv:2: column 4 is not a JSON array of ad units"},
        {"rank not an integer",
         std::string(kHeader) + "r\trewarded\t\t[{\"ad_order\":\"0\"}]\n",
         {},
         {},
         "L.tsv:2: column 4 is not a JSON array of ad units"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with an entry from no input, so a rebuild that failed to clear the list would
        // show, also in the cases that end in an error with no placements.
        std::vector<AdsInfo> list{AdsInfo{"stale", AdsType::banner, "", {}}};
        std::string error;
        // Only AuthoringError is turned into text; an exception of another type fails the test.
        try {
            RebuildList(list, c.text, "L.tsv");
        } catch (const AuthoringError& e) {
            error = e.what();
        }
        // Compares the whole message, and "" demands that nothing was thrown.
        EXPECT_EQ(error, c.error);
        // Stops the test on a mismatch, since the loop below uses the list's indexes on the
        // expected vectors.
        ASSERT_EQ(list.size(), c.placements.size());
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].Name, c.placements[i]);
            // Collected in stored order, which is what shows the sorting: ranks given as 2, 0, 5
            // must come back as 0, 2, 5.
            std::vector<int> ranks;
            for (auto& u : list[i].AdsIDJsons) ranks.push_back(u.ad_order);
            EXPECT_EQ(ranks, c.ranks[i]);
        }
    }
}

TEST(AdsAuthoring, ColumnsAndAbsentKeys) {
    std::vector<AdsInfo> list;
    // The first row ends in CRLF and the second in a bare line feed, so one text may mix them. The
    // unit's unknown key "x" must be ignored, not refused.
    RebuildList(list,
                std::string(kHeader) + "reward\trewarded\tfor props\t[{\"ad_source\":\"max\",\"x\":1}]\r\n" +
                    "i\tinterstitial\t\t[]\n",
                "L.tsv");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].AdsType, AdsType::rewarded);
    EXPECT_EQ(list[0].Dscribe, "for props");
    ASSERT_EQ(list[0].AdsIDJsons.size(), 1u);
    EXPECT_EQ(list[0].AdsIDJsons[0], (AdsIDJson{"max", "", 0}));  // absent keys: empty and 0
    EXPECT_EQ(list[1].AdsType, AdsType::interstitial);
}

TEST(AdsAuthoring, TheShippedAssetMatchesItsLists) {
    const std::filesystem::path assets = QUORL_SOURCE_ASSETS;
    AdsData data;
    // The callback returns a list's text and sets `file` to the path it was read from. A missing
    // list reads as empty, which the rebuild refuses, so it cannot pass unnoticed.
    AdsDataAuthoring authoring(data, [&](const std::string& name, std::string& file) {
        file = (assets / (name + ".txt")).string();
        return fileText(file);
    });
    authoring.Validate();
    // Compares text, not parsed values, so a difference in layout or key order also counts as out
    // of date.
    EXPECT_EQ(adsDataText(data), fileText(assets / "AdsData.json"))
        << "assets/AdsData.json is out of date: run quorl-adsdata "
           "assets/AdvertisementData_AppLovinMax_IOS.txt assets/AdvertisementData_AppLovinMax_Android.txt "
           "assets/AdsData.json";
    // Every placement the game plays, each with placeholders around the live unit.
    for (const auto* list : {&data.IosAppLovinMax, &data.AndroidAppLovinMax}) {
        // Checked first because index 2 is read after the loop.
        ASSERT_EQ(list->size(), 3u);
        for (const AdsInfo& p : *list) {
            // Guards front() and back() below, and leaves room for a unit between two
            // placeholders.
            ASSERT_GE(p.AdsIDJsons.size(), 3u) << p.Name;
            EXPECT_NE(p.AdsIDJsons.front().ad_source, "max") << p.Name;
            EXPECT_NE(p.AdsIDJsons.back().ad_source, "max") << p.Name;
        }
    }
    // Fixes the order too: the reward placement is the third.
    EXPECT_EQ(data.AndroidAppLovinMax[2].Name, "reward");
    EXPECT_EQ(data.AndroidAppLovinMax[2].AdsType, AdsType::rewarded);
}

TEST(AdsAuthoring, ToolWritesTheAssetOrOneLineNamingTheFault) {
    // The process id keeps test processes running at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("quorl-adsdata-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto write = [&](const char* name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the tool opens it.
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    };
    const std::string ios =
        write("ios.tsv", std::string(kHeader) + "r\trewarded\t\t" + units({{"max", 0}}) + "\n");
    const std::string android = write("android.tsv", std::string(kHeader) + "b\tbanner\t\t[]\n");
    const std::string bad = write("bad.tsv", std::string(kHeader) + "b\tbanner\t\t[]\nr\treward\t\t[]\n");
    const std::string out = (dir / "AdsData.json").string();

    std::ostringstream o, e;
    // The arguments are the iOS list, the Android list and the output; success returns 0 and
    // leaves the error stream empty.
    EXPECT_EQ(runAdsDataTool({ios, android, out}, o, e), 0);
    EXPECT_EQ(e.str(), "");
    // Kept as the baseline that the refused runs below must leave in place, so it is read before
    // them.
    const auto written = nlohmann::json::parse(fileText(out)).get<AdsData>();
    EXPECT_EQ(written.IosAppLovinMax.size(), 1u);
    EXPECT_EQ(written.AndroidAppLovinMax.size(), 1u);

    std::ostringstream o2, e2;
    // Here the first list is at fault and in the next run the second, so a good list beside a bad
    // one is not enough to replace the asset.
    EXPECT_EQ(runAdsDataTool({bad, android, out}, o2, e2), 1);
    EXPECT_EQ(e2.str(),
              "quorl-adsdata: " + bad + ":3: type 'reward' is not one of banner, interstitial, rewarded\n");
    EXPECT_EQ(nlohmann::json::parse(fileText(out)).get<AdsData>(), written);  // left as it was

    // The unterminated last line would be lost: refused, and the asset left as it was.
    const std::string unterminated =
        write("unterminated.tsv", std::string(kHeader) + "b\tbanner\t\t[]\nr\trewarded\t\t[]");
    std::ostringstream o4, e4;
    EXPECT_EQ(runAdsDataTool({ios, unterminated, out}, o4, e4), 1);
    EXPECT_EQ(e4.str(),
              "quorl-adsdata: " + unterminated +
                  ":3: the last line does not end with a line feed (its placement would be lost)\n");
    EXPECT_EQ(o4.str(), "");
    EXPECT_EQ(nlohmann::json::parse(fileText(out)).get<AdsData>(), written);

    std::ostringstream o3, e3;
    // This file was never created, so the message names the path alone, without a line number.
    EXPECT_EQ(runAdsDataTool({ios, (dir / "missing.tsv").string(), out}, o3, e3), 1);
    EXPECT_EQ(e3.str(), "quorl-adsdata: " + (dir / "missing.tsv").string() + ": cannot open the unit list\n");
    std::filesystem::remove_all(dir);
}

TEST(AdsAuthoring, AFaultyIosListLeavesTheAndroidListAlone) {
    AdsData data;
    // A marker that survives only if the Android list is not rebuilt.
    data.AndroidAppLovinMax.push_back({"kept", AdsType::banner, "", {}});
    AdsDataAuthoring authoring(data, [](const std::string& name, std::string& file) {
        file = name;
        return std::string(kHeader) +
               (name.ends_with("IOS") ? "ok\tbanner\t\t[]\nbad\n" : "x\tbanner\t\t[]\n");
    });
    // The iOS list is rebuilt first, and its exception ends Validate() before the Android list is
    // touched.
    EXPECT_THROW(authoring.Validate(), AuthoringError);
    ASSERT_EQ(data.IosAppLovinMax.size(), 1u);  // the placements before the faulty line
    ASSERT_EQ(data.AndroidAppLovinMax.size(), 1u);
    EXPECT_EQ(data.AndroidAppLovinMax[0].Name, "kept");
}

TEST(RemoteConfigValue, ReadsArraysOnly) {
    // Mixes a fraction, a whole number and an entry without probabilities, so integers must be
    // accepted as floats and absent keys filled in.
    auto c = readRemoteConfigValue(
        R"([{"Category":"interstitial","gailv_android":0.7,"gailv_ios":1},{"Category":"reward"}])");
    ASSERT_TRUE(c);
    ASSERT_EQ(c->remoteConfigDatas.size(), 2u);
    EXPECT_FLOAT_EQ(c->remoteConfigDatas[0].gailv_android, 0.7f);
    EXPECT_FLOAT_EQ(c->remoteConfigDatas[0].gailv_ios, 1.0f);
    EXPECT_EQ(c->remoteConfigDatas[1].gailv_android, 0.0f);  // absent: probability 0
    // Written back as the shortest text of each float, in the order read.
    EXPECT_EQ(remoteConfigValueText(*c),
              R"([{"Category":"interstitial","gailv_android":0.7,"gailv_ios":1.0},)"
              R"({"Category":"reward","gailv_android":0.0,"gailv_ios":0.0}])");
    // Each must give an empty result, not an exception. The two large numbers fail at different
    // limits: 1e39 fits a double but not a float, whose maximum is about 3.4e38, while 1e400 does
    // not fit a double either.
    for (const char* bad : {"", "{}", "1", "[1]", "[{\"gailv_android\":\"x\"}]", "[", "null",
                            "[{\"gailv_ios\":1e39}]", "[{\"gailv_android\":1e400}]", "[{\"Category\":7}]"})
        EXPECT_FALSE(readRemoteConfigValue(bad)) << bad;
    // An empty array is a valid configuration with no entries, unlike the empty text refused
    // above.
    EXPECT_TRUE(readRemoteConfigValue("[]"));
    // Above 1 is a legal probability (every request goes through), however far above.
    ASSERT_TRUE(readRemoteConfigValue(R"([{"Category":"x","gailv_android":1e10}])"));
    // Exact equality is sound here because 1e10 has an exact float form.
    EXPECT_EQ(readRemoteConfigValue(R"([{"Category":"x","gailv_android":1e10}])")
                  ->remoteConfigDatas[0]
                  .gailv_android,
              1e10f);
}

}  // namespace
