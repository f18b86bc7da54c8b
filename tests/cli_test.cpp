// The command line as a user meets it: every bad option, file or folder, and a window with no
// display, is one clear line on stderr and exit status 1, before anything is created on disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1;
    std::string err;
};

/// Runs quorl with `args` and the environment changed by `env` ("NAME=value" sets, "NAME" unsets).
Outcome run(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const fs::path& errFile) {
    const pid_t pid = fork();
    if (pid == 0) {
        for (const auto& e : env) {
            const auto eq = e.find('=');
            if (eq == std::string::npos)
                unsetenv(e.c_str());
            else
                setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
        if (!freopen(errFile.c_str(), "w", stderr) || !freopen("/dev/null", "w", stdout)) _exit(126);
        std::vector<char*> argv{const_cast<char*>(QUORL_BINARY)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(QUORL_BINARY, argv.data());
        _exit(127);
    }
    // Each of these should stop at once; one that runs on (a window drawing nowhere, an endless
    // run) is ended after ten seconds and reported as such.
    int status = 0;
    bool ended = false;
    for (int waited = 0; waited < 1000 && !ended; ++waited) {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) usleep(10000);
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return {-1, "<still running after 10 s>"};
    }
    std::ifstream in(errFile);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
}

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("quorl-cli-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "empty");
        fs::create_directories(dir_ / "folder.qs");
        // SDL's probe for a display opens a D-Bus connection that libdbus never frees; under the
        // leak checker that is not ours to report.
        std::ofstream(dir_ / "lsan.supp") << "leak:libdbus-1.so\n";
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(CommandLine, ABadStartIsOneLineAndExitOneAndCreatesNothing) {
    const std::string d = dir_.string();
    const std::vector<std::string> headless = {"SDL_VIDEODRIVER=dummy", "ALSOFT_DRIVERS=null"};
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string mention;
    };
    const std::vector<Case> cases = {
        {{"--headless", "--seconds", "inf"},
         headless,
         "--seconds: expected seconds from 0 to 1000000, got 'inf'"},
        {{"--headless", "--seconds", "1e12"}, headless, "--seconds: expected seconds"},
        {{"--headless", "--seconds", "0x10"}, headless, "--seconds: expected seconds"},
        {{"--headless", "--seconds", "-1"}, headless, "--seconds: expected seconds"},
        {{"--headless", "--seed", "0x10"}, headless, "--seed: expected an integer"},
        {{"--headless", "--seed", "1e3"}, headless, "--seed: expected an integer"},
        {{"--headless", "--screen", "720abcx1280"}, headless, "--screen: expected WxH"},
        {{"--window", "450x"}, headless, "--window: expected WxH (16 to 8192), got '450x'"},
        {{"--headless", "--pref", "NowLevel"}, headless, "--pref: expected KEY=VALUE"},
        {{"--headless", "--pref", "=2"}, headless, "--pref: expected KEY=VALUE"},
        {{"--headless", "--pref", "NowLevel=2147483648"}, headless, "--pref: expected KEY=VALUE"},
        {{"--script", d + "/folder.qs"}, headless, d + "/folder.qs: is a folder, not a script file"},
        {{"--script", d + "/none.qs"}, headless, d + "/none.qs: no such script file"},
        {{"--script", "-", "--script", d + "/none.qs"},
         headless,
         "--script: given twice ('-' and '" + d + "/none.qs'): give one script"},
        // The bot plays alone, and its options mean nothing without it.
        {{"--autoplay", "2", "--script", "-"}, headless, "--autoplay: not with --script"},
        {{"--autoplay", "2", "--template", "Prefabs/Sandbox/ButtonLabel"},
         headless,
         "--autoplay: not with --template"},
        {{"--autoplay", "2", "--seconds", "5"}, headless, "--autoplay: not with --seconds"},
        {{"--autoplay", "0"}, headless, "--autoplay: expected a number of runs from 1 to 100000, got '0'"},
        {{"--autoplay", "many"}, headless, "--autoplay: expected a number of runs"},
        {{"--autoplay", "2", "--bot", "lazy"}, headless, "--bot: expected careful or clumsy, got 'lazy'"},
        {{"--headless", "--bot", "careful"}, headless, "--bot: only with --autoplay N"},
        {{"--headless", "--ads"}, headless, "--ads: only with --autoplay N"},
        {{"--headless", "--seconds", "0", "--settings", d + "/empty"},
         headless,
         d + "/empty: is a folder, not a settings file"},
        {{"--headless", "--seconds", "0", "--settings", d + "/none.json"},
         headless,
         d + "/none.json: no such settings file"},
        {{"--headless", "--seconds", "0", "--assets", d + "/nowhere"},
         headless,
         "--assets " + d + "/nowhere: no such folder"},
        {{"--headless", "--seconds", "0", "--assets", d + "/empty"},
         headless,
         "--assets " + d + "/empty: the folder is empty"},
        // A template to show must lie under the assets folder, and be there.
        {{"--headless", "--template", "../../x"},
         headless,
         "--template ../../x: has a '..' part; a resource path names a file under the assets folder"},
        {{"--headless", "--template", "/srv/x/logo"}, headless, "--template /srv/x/logo: an absolute path"},
        {{"--headless", "--template", "Prefabs/Sandbox/Nope"},
         headless,
         "--template Prefabs/Sandbox/Nope: no such template"},
        // The window with no display to show it on.
        {{},
         {"SDL_VIDEODRIVER=dummy", "ALSOFT_DRIVERS=null"},
         "no display: run with a display, or use --headless"},
        {{},
         {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null"},
         "no display: run with a display, or use --headless"},
        {{},
         {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY", "ALSOFT_DRIVERS=null"},
         "no display: run with a display, or use --headless"},
        // A display named but not there: SDL falls back to drawing nowhere.
        {{},
         {"SDL_VIDEODRIVER", "DISPLAY=:77", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR=" + d, "ALSOFT_DRIVERS=null"},
         "no display: run with a display, or use --headless"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        std::vector<std::string> env = c.env;
        env.push_back("LSAN_OPTIONS=print_suppressions=0:suppressions=" + (dir_ / "lsan.supp").string());
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", d + "/data"});
        const Outcome o = run(args, env, dir_ / "stderr.txt");
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_NE(o.err.find("quorl: " + c.mention), std::string::npos) << o.err;
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "one line: " << o.err;
        EXPECT_FALSE(fs::exists(dir_ / "data")) << "the data folder was created";
    }
}

// A broken authored asset is one line naming its file once, then what is wrong with it.
TEST_F(CommandLine, ABrokenAdAssetIsOneLineNamingItsFileOnce) {
    const fs::path assets = dir_ / "assets";
    fs::create_directories(assets);
    for (const auto& e : fs::directory_iterator(QUORL_SOURCE_ASSETS))
        if (e.path().filename() != "AdsData.json")
            fs::create_directory_symlink(e.path(), assets / e.path().filename());
    std::ofstream(assets / "AdsData.json") << "{\"IosAppLovinMax\": [";
    const Outcome o = run({"--headless", "--memory-store", "--seconds", "0", "--assets", assets.string()},
                          {"SDL_VIDEODRIVER=dummy", "ALSOFT_DRIVERS=null",
                           "LSAN_OPTIONS=print_suppressions=0:suppressions=" + (dir_ / "lsan.supp").string()},
                          dir_ / "stderr.txt");
    EXPECT_EQ(o.status, 1) << o.err;
    const std::string file = (assets / "AdsData.json").string();
    const auto line = o.err.substr(o.err.rfind('\n', o.err.size() - 2) + 1);
    EXPECT_EQ(line.rfind("quorl: " + file + ": ", 0), 0u) << o.err;
    EXPECT_EQ(line.find(file, 7 + file.size()), std::string::npos) << "named twice: " << line;
}

// A record too damaged to be read is reported on one line and left as it is: nothing beside it
// is created and nothing is written to it.
TEST_F(CommandLine, ADamagedRecordIsOneLineAndExitOneAndLeftAsItIs) {
    const fs::path data = dir_ / "data";
    const fs::path record = data / "prefs.sqlite";
    const std::vector<std::string> args = {"--headless", "--seconds", "0", "--data-dir", data.string()};
    const std::vector<std::string> env = {
        "SDL_VIDEODRIVER=dummy", "ALSOFT_DRIVERS=null",
        "LSAN_OPTIONS=print_suppressions=0:suppressions=" + (dir_ / "lsan.supp").string()};
    // A real record's first bytes, as a cut-short copy would leave them.
    ASSERT_EQ(run(args, env, dir_ / "stderr.txt").status, 0);
    auto bytes = [&] {
        std::ifstream in(record, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string whole = bytes();
    ASSERT_GE(whole.size(), 100u);
    for (size_t size : {1, 16, 100}) {
        SCOPED_TRACE(std::to_string(size) + " bytes");
        fs::remove_all(data);
        fs::create_directories(data);
        std::ofstream(record, std::ios::binary) << whole.substr(0, size);
        const Outcome o = run(args, env, dir_ / "stderr.txt");
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_EQ(o.err.rfind("quorl: " + record.string() + ": ", 0), 0u) << o.err;
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "one line: " << o.err;
        EXPECT_EQ(bytes(), whole.substr(0, size));
        EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 1);
    }
}

}  // namespace
