// Settings: the files in their order, the environment's key and the option's address over them,
// one clear error for a malformed file, one log line (never the key) for a missing or bad key.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "ads/platform/http_address.h"
#include "ads/sdk/sdk_key.h"
#include "ads/settings.h"
#include "app/options.h"
#include "engine/core/asset_error.h"
#include "engine/core/log.h"

using namespace quorl;

namespace {

const std::string kKeyA(86, 'a');
// 43 + 2 + 41 makes 86 characters, the same length as kKeyA, and brings in capitals, digits, the
// underscore and the hyphen.
const std::string kKeyB = std::string(43, 'B') + "_-" + std::string(41, '9');

// Gives each test a directory of its own under the system's temporary folder and a log to pass to
// LoadSettings. The process id and the test name in the path keep tests that run at the same time
// in separate processes from overwriting each other's files.
class SettingsTest : public ::testing::Test {
protected:
    SettingsTest()
        : dir_(std::filesystem::temp_directory_path() /
               ("quorl-settings-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        // Clears what an interrupted run with the same process id may have left. A path that does
        // not exist is no error for remove_all.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // A quiet log still records its lines, which is why the tests can count and read them
        // afterwards.
        log.setQuiet(true);
    }
    ~SettingsTest() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path write(const std::string& name, const std::string& text) {
        auto p = dir_ / name;
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path is returned. Writing the same name again replaces the earlier content,
        // which the loops below rely on.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // Builds one JSON member without braces, so that a caller can add others after it. Nothing is
    // escaped: a key with a quote or a backslash would break the file.
    static std::string key(const std::string& k) { return "\"sdkKey\":\"" + k + "\""; }

    std::filesystem::path dir_;
    engine::Log log;
};

TEST_F(SettingsTest, LaterSourcesReplaceEarlierKeysOneByOne) {
    SettingsSources src;
    // The sources overlap on purpose. Both files set fill, and the later 0.25 wins over 0.5, but
    // only this one sets load-seconds, which must stay 2. That shows adSim being merged knob by
    // knob and not replaced as a whole object.
    src.shipped = write(
        "shipped.json",
        "{" + key(kKeyA) + R"(,"remoteConfigUrl":"http://shipped/","adSim":{"fill":0.5,"load-seconds":2}})");
    src.inDataFolder =
        write("data.json", R"({"remoteConfigUrl":"http://data:8080/c","adSim":{"fill":0.25}})");
    src.explicitFile = write("option.json", R"({"analyticsStatus":"UnavailableOther"})");
    Settings s = LoadSettings(src, log);
    EXPECT_EQ(s.sdkKey(), kKeyA);
    EXPECT_EQ(s.remoteConfigUrl, "http://data:8080/c");
    EXPECT_EQ(s.analyticsStatus, "UnavailableOther");
    EXPECT_EQ(s.adSim.fill, 0.25);
    EXPECT_EQ(s.adSim.loadSeconds, 2.0);
    EXPECT_FALSE(s.adSim.displayFail);

    // The environment's key and the option's address come last.
    src.envSdkKey = kKeyB;
    src.remoteConfigUrl = "http://127.0.0.1:9/x";
    s = LoadSettings(src, log);
    EXPECT_EQ(s.sdkKey(), kKeyB);
    EXPECT_EQ(s.remoteConfigUrl, "http://127.0.0.1:9/x");
    // An empty variable counts as unset.
    src.envSdkKey = "";
    EXPECT_EQ(LoadSettings(src, log).sdkKey(), kKeyA);
    // A usable key was found in each of the three loads, so none of them may have logged a line.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SettingsTest, AbsentFilesAreFineExceptTheOneAskedFor) {
    SettingsSources src;
    // These paths are set but lead to no file, which is a different case from leaving the source
    // unset.
    src.shipped = dir_ / "none.json";
    src.inDataFolder = dir_ / "nor-this.json";
    Settings s = LoadSettings(src, log);
    EXPECT_EQ(s.analyticsStatus, "Available");
    EXPECT_TRUE(s.remoteConfigUrl.empty());
    // The same absence is an error for the explicit file, and the message has to name it.
    src.explicitFile = dir_ / "missing.json";
    try {
        LoadSettings(src, log);
        FAIL() << "no error";
    } catch (const engine::AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("missing.json"), std::string::npos) << e.what();
    }
}

TEST_F(SettingsTest, AMalformedFileIsOneErrorNamingTheFileAndTheField) {
    // Names are matched by case, so sdkkey is unknown. Numbers must be JSON numbers: "5" in quotes
    // is refused even though 5 would be in range. A knob is reported with its parent, as in
    // adSim.fill.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"sdkKey": 12})", "field 'sdkKey': expected a text"},
        {R"({"remoteConfigUrl": "ftp://x/"})", "field 'remoteConfigUrl'"},
        {R"({"remoteConfigUrl": "http://user@host/"})", "field 'remoteConfigUrl'"},
        {R"({"analyticsStatus": "Sometimes"})", "field 'analyticsStatus'"},
        {R"({"adSim": {"fill": 2}})", "field 'adSim.fill': expected a number from 0 to 1"},
        {R"({"adSim": {"load-seconds": -1}})", "field 'adSim.load-seconds'"},
        {R"({"adSim": {"reward-seconds": "5"}})", "field 'adSim.reward-seconds': expected a number"},
        {R"({"adSim": {"speed": 1}})", "field 'adSim.speed': unknown knob"},
        {R"({"adSim": 3})", "field 'adSim'"},
        {R"({"sdkkey": "x"})", "field 'sdkkey': unknown setting"},
        {R"({"sdkKey": ")", "not valid JSON"},
        {R"({"adSim": {"fill": 1e999}})", "not valid JSON"},  // a number overflow, found by fuzzing
        {R"([1, 2])", "expected a JSON object"},
    };
    for (const auto& [text, want] : cases) {
        SettingsSources src;
        src.explicitFile = write("bad.json", text);
        try {
            LoadSettings(src, log);
            ADD_FAILURE() << text << ": no error";
        } catch (const engine::AssetError& e) {
            const std::string msg = e.what();
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the message begins with the file's path, a colon and a space.
            EXPECT_EQ(msg.rfind(src.explicitFile->string() + ": ", 0), 0u) << msg;
            EXPECT_NE(msg.find(want), std::string::npos) << text << " gave " << msg;
        }
    }
}

TEST_F(SettingsTest, AMissingOrMalformedKeyIsOneLineWithoutTheKey) {
    const std::string secretish = std::string(85, 'S') + "!";  // 86 characters, one not allowed
    // Rows are chosen to break one rule at a time: secretish has the right length but a forbidden
    // character, while kKeyA with one more letter has good characters but a length of 87.
    const std::string cases[] = {"", "short", secretish, kKeyA + "a", std::string(86, ' ')};
    for (const auto& k : cases) {
        // A new log for each case makes the count below that of a single load.
        engine::Log l;
        l.setQuiet(true);
        SettingsSources src;
        src.explicitFile = write("k.json", "{" + key(k) + "}");
        const Settings s = LoadSettings(src, l);
        EXPECT_FALSE(s.sdkKey()) << k;
        const auto lines = l.lines();
        ASSERT_EQ(lines.size(), 1u) << k;
        EXPECT_NE(lines[0].text.find("without ads"), std::string::npos) << lines[0].text;
        // An empty text is found at position 0 of every string, so the search would fail for an
        // empty key whatever was logged. For the key "short" the search also means that the
        // message may not use that word itself.
        if (!k.empty()) {
            EXPECT_EQ(lines[0].text.find(k), std::string::npos) << lines[0].text;
        }
    }
    // From the environment too.
    engine::Log l;
    l.setQuiet(true);
    SettingsSources src;
    // No file is given here, so the line must name the variable the key came from.
    src.envSdkKey = secretish;
    LoadSettings(src, l);
    ASSERT_EQ(l.lines().size(), 1u);
    EXPECT_NE(l.lines()[0].text.find("QUORL_SDK_KEY"), std::string::npos);
    // Looks for the first 20 characters and not the whole key, so that logging a shortened key
    // fails as well.
    EXPECT_EQ(l.lines()[0].text.find(secretish.substr(0, 20)), std::string::npos);
}

TEST_F(SettingsTest, TheShippedFileHoldsAKeyOfTheRightForm) {
    SettingsSources src;
    // Reads the file from the source assets, not from the test's own directory, so an edit to the
    // shipped settings is checked here.
    src.shipped = std::filesystem::path(QUORL_SOURCE_ASSETS) / "settings.json";
    const Settings s = LoadSettings(src, log);
    ASSERT_TRUE(s.sdkKey());
    EXPECT_TRUE(adsdk::ValidSdkKey(*s.sdkKey()));
    EXPECT_TRUE(s.remoteConfigUrl.empty());  // nothing reaches the internet
    EXPECT_TRUE(log.lines().empty());
}

TEST(SettingsOptions, TheTwoOptionsAreTakenAndABadAddressRefused) {
    const auto o = app::parseOptions({"--settings", "my.json", "--remote-config", "http://127.0.0.1:8/c"});
    EXPECT_EQ(o.settingsFile, std::filesystem::path("my.json"));
    EXPECT_EQ(o.remoteConfigUrl, "http://127.0.0.1:8/c");
    // The address is checked while the options are parsed, before any settings are loaded. An
    // option without its value raises the same type of exception.
    EXPECT_THROW(app::parseOptions({"--remote-config", "file:///etc/passwd"}), std::invalid_argument);
    EXPECT_THROW(app::parseOptions({"--settings"}), std::invalid_argument);
}

TEST(HttpAddress, OnlyPlainHttpAddressesAreTaken) {
    struct Case {
        const char* text;
        const char* origin;  // nullptr: refused
        const char* path;
    };
    // The origin keeps the port and the brackets of an IPv6 host, and the path keeps the query. An
    // address with no path gets "/". Ports 0 and 65536 lie just outside the valid 1 to 65535, and
    // the scheme has to be in lower case.
    const Case cases[] = {
        {"http://127.0.0.1:8080/config?v=1", "http://127.0.0.1:8080", "/config?v=1"},
        {"https://example.org", "https://example.org", "/"},
        {"http://[::1]:9/x", "http://[::1]:9", "/x"},
        {"http://host:0/", nullptr, nullptr},
        {"http://host:65536/", nullptr, nullptr},
        {"http://host:/", nullptr, nullptr},
        {"http://user:pw@host/", nullptr, nullptr},
        {"http:///path", nullptr, nullptr},
        {"http://host/a b", nullptr, nullptr},
        {"http://host/a\nb", nullptr, nullptr},
        {"http://host/#frag", nullptr, nullptr},
        {"file:///etc/passwd", nullptr, nullptr},
        {"HTTP://host/", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const auto a = ParseHttpAddress(c.text);
        // Refused rows have null pointers for origin and path, so the loop must move on before the
        // comparisons below.
        if (!c.origin) {
            EXPECT_FALSE(a) << c.text;
            continue;
        }
        ASSERT_TRUE(a) << c.text;
        EXPECT_EQ(a->origin, c.origin);
        EXPECT_EQ(a->path, c.path);
    }
}

}  // namespace
