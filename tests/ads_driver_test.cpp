// The default show probability through the driver: 100 plays of "interstitial", each given time to
// reload, reach the waterfall about 70 times and show an ad every time they do.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace {

/// `quorl --headless --memory-store --script -`, driven one line at a time.
class Driver {
public:
    Driver() {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) std::abort();
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
            freopen("/dev/null", "w", stderr);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("ALSOFT_DRIVERS", "null", 1);
            execl(QUORL_BINARY, QUORL_BINARY, "--headless", "--memory-store", "--seed", "11", "--script", "-",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = fdopen(in[1], "w");
        from_ = fdopen(out[0], "r");
        signal(SIGPIPE, SIG_IGN);
    }
    ~Driver() {
        if (to_) fclose(to_);
        if (from_) fclose(from_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    void send(const std::string& line) {
        fputs((line + "\n").c_str(), to_);
        fflush(to_);
    }
    std::string answer() {
        char buf[16384];
        if (!fgets(buf, sizeof buf, from_)) return "<eof>";
        std::string s(buf);
        if (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }
    /// The log lines since the last call: sends `log` and an end marker.
    std::vector<std::string> log() {
        send("log");
        send("echo <end>");
        std::vector<std::string> lines;
        for (std::string l = answer(); l != "<end>" && l != "<eof>"; l = answer()) lines.push_back(l);
        return lines;
    }

private:
    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

TEST(AdsDriver, HundredInterstitialPlaysUnderTheDefaultConfiguration) {
    Driver d;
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
