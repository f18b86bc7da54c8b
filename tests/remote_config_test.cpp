// Remote configuration and analytics against a loopback HTTP server started here: every outcome of
// the one fetch a launch makes leaves the right show probabilities in force, the activated value
// outlives the launch, and shutting down stops a fetch that hangs.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "ads/fire_base_analytics_provider.h"
#include "ads/platform/analytics_client.h"
#include "ads/remote_config_manager.h"
#include "ads/settings.h"
#include "app/components.h"
#include "engine/engine.h"
#include "engine/time/utc_text.h"
#include "shell/entry.h"
#include "shell/game_context.h"
#include "shell/quorl_game_manager.h"
#include "tests/support/driver_process.h"

using namespace quorl;
using namespace std::chrono_literals;

namespace {

// The process id in the name keeps test programs running side by side out of each other's folders,
// and clearing first drops what an earlier run left under the same id. Two folders needed at the
// same time within one test must be given different names.
std::filesystem::path freshDir(const std::string& name) {
    auto dir =
        std::filesystem::temp_directory_path() / ("quorl-remote-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

/// An HTTP server on 127.0.0.1 at a port of its own, answering every GET with `handler`.
class TestServer {
public:
    // The port is bound here, before the thread starts, so url() is valid as soon as the
    // constructor returns; only the serving loop runs on the thread.
    explicit TestServer(httplib::Server::Handler handler) {
        server_.Get(".*", std::move(handler));
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    // The loop in listen_after_bind() returns only once the server is stopped, so stop() has to
    // come before the join. In the tests the server is declared before the game or client that
    // uses it and is therefore destroyed after it.
    ~TestServer() {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

/// A socket listening on 127.0.0.1 at a port of its own.
int listenOnLoopback(int& port) {
    // Returns a listening descriptor that the caller must close, and writes the port chosen into
    // `port`. A setup failure aborts the whole test program, since no test here could mean
    // anything without the socket.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port asked for is 0 and the kernel picks a free one; getsockname below then
    // reads back which it was. A fixed port could clash with another program or a parallel run.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        std::abort();
    port = ntohs(a.sin_port);
    return fd;
}

/// A socket that listens and never reads: the kernel completes the connection, no answer comes.
class SilentServer {
public:
    // listenOnLoopback writes port_ through a reference while fd_ is being initialised.
    SilentServer() : fd_(listenOnLoopback(port_)) {}
    ~SilentServer() { ::close(fd_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }

private:
    // port_ must stay declared before fd_. Members are initialised in the order of declaration, so
    // the other way round the `= 0` here would run after listenOnLoopback and wipe the port it had
    // stored.
    int port_ = 0;
    int fd_ = -1;
};

/// A server that sends `head` to the first connection at once, then one byte every 50 ms until the
/// client goes: each read gets something well within the read timeout, and the answer never ends.
class TricklingServer {
public:
    explicit TricklingServer(std::string head) : fd_(listenOnLoopback(port_)), head_(std::move(head)) {
        // Started in the constructor's body, when fd_ and head_ are already set, because the
        // thread reads both at once. It serves one connection only.
        thread_ = std::jthread([this](std::stop_token stop) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            // MSG_NOSIGNAL turns a write to a client that has gone into an error result; without
            // it SIGPIPE would end the test program. A head sent only in part counts as a closed
            // connection.
            bool open = ::send(c, head_.data(), head_.size(), MSG_NOSIGNAL) == ssize_t(head_.size());
            while (open && !stop.stop_requested()) {
                std::this_thread::sleep_for(50ms);
                open = ::send(c, "x", 1, MSG_NOSIGNAL) == 1;
            }
            ::close(c);
        });
    }
    ~TricklingServer() {
        ::shutdown(fd_, SHUT_RDWR);  // ends an accept still waiting
        // Ends the trickle when the client is still connected; the loop notices within one 50 ms
        // sleep. The listening socket is closed only after the join, so its descriptor number
        // cannot be reused while the thread may still be using it.
        thread_.request_stop();
        thread_.join();
        ::close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }

private:
    // Declared before fd_ for the same reason as in SilentServer: the listening call fills it in
    // during fd_'s initialisation.
    int port_ = 0;
    int fd_ = -1;
    std::string head_;
    std::jthread thread_;
};

engine::EngineConfig quietConfig() {
    engine::EngineConfig c;
    c.assets = QUORL_SOURCE_ASSETS;
    c.quietLog = true;
    return c;
}

// Reads the bytes unchanged, so files can be compared exactly. A file that cannot be opened reads
// as empty text, with no error.
std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// One launch of the game on an engine of its own, with the settings given.
class Launch {
public:
    // The settings and the engine are bound before Init(), which starts the game on them. Both
    // bindings are made through free functions outside this object, so only one Launch may be
    // alive at a time; tests that need two in a row put the first in a scope of its own.
    explicit Launch(Settings settings) : engine_(quietConfig()) {
        registerGameComponents(engine_);
        BindGameSettings(std::move(settings));
        bindEngine(&engine_);
        QuorlGameManager::Instance().Init();
    }
    // This body runs before the member engine_ is destroyed, so the game is unbound while its
    // engine still exists. Putting default settings back keeps one test's address and data folder
    // from reaching the next.
    ~Launch() {
        bindEngine(nullptr);
        BindGameSettings(Settings{});
    }

    engine::Engine& eng() { return engine_; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_.frame(16667);
    }
    /// Runs frames until some log line contains `needle` (the worker runs in real time).
    bool runUntilLogged(const std::string& needle, std::chrono::milliseconds limit = 20s) {
        // The limit is in real time because the fetch is, and the steady clock is not moved by
        // changes to the system time. A frame runs before each look at the log, and the short
        // sleep leaves the worker time to get on. The whole log is searched, so a line written
        // earlier also counts.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            frames(1);
            if (engine_.log().contains(needle)) return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }
    int count(const std::string& needle) {
        // Counts lines, not occurrences: a line holding `needle` twice adds one.
        int n = 0;
        for (const auto& l : engine_.log().lines()) n += l.text.find(needle) != std::string::npos;
        return n;
    }
    /// The configuration in force, as its JSON array text.
    std::string inForce() {
        // The text is made anew from the parsed value, so it may differ in form from what the
        // server sent. Compare it only with text that also went through remoteConfigValueText, as
        // kDefault has.
        return remoteConfigValueText(
            *QuorlGameManager::Instance().AdvertisementData.CurrendRemoteComfigJson.load());
    }

private:
    engine::Engine engine_;
};

/// The game as another program drives it: `quorl --headless --seed 7` with the options given.
class Quorl : public quorl_test::DriverProcess {
public:
    explicit Quorl(std::vector<std::string> options) : DriverProcess(withDefaults(std::move(options))) {}
    /// Runs frames until the log has a line containing `needle` (the fetch runs in real time).
    bool framesUntilLogged(const std::string& needle) {
        // At most 400 rounds of 5 frames, so 2000 frames, with at least 2 s of sleep in all for
        // the fetch to finish.
        for (int i = 0; i < 400; ++i) {
            send("frames 5");
            send("log");
            // The log can have any number of lines, so this echo marks where its output ends. The
            // loop below reads up to the mark even after a match; lines left unread would be taken
            // for the answer to the next command.
            send("echo --");
            bool found = false;
            for (std::string l = answer(); l != "--"; l = answer()) {
                if (l == "<timeout>" || l == "<closed>") return false;
                found = found || l.find(needle) != std::string::npos;
            }
            if (found) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

private:
    static std::vector<std::string> withDefaults(std::vector<std::string> options) {
        // The fixed options go in front, so those a test gives come after them on the command
        // line.
        options.insert(options.begin(), {"--headless", "--seed", "7"});
        return options;
    }
};

Settings settingsFor(const std::string& url, const std::filesystem::path& data = {}) {
    Settings s;
    s.remoteConfigUrl = url;
    s.dataFolder = data;
    return s;
}

// Parsed and written out again so that it has the same form as inForce() and can be compared with
// it directly.
const std::string kDefault =
    remoteConfigValueText(*readRemoteConfigValue(RemoteConfigManager::DefaultAdvertisement));
const std::string kHalf = R"([{"Category":"interstitial","gailv_android":0.5,"gailv_ios":0.5}])";

// The value travels as a JSON string inside the JSON body, not as nested JSON: `[1,2]` becomes
// {"entries":{"advertisement":"[1,2]"}}. A test can therefore send a value the game cannot read
// inside a body that is itself well formed.
std::string entriesBody(const std::string& value) {
    return nlohmann::json{{"entries", {{"advertisement", value}}}}.dump();
}

TEST(RemoteConfig, ASuccessfulFetchIsActivatedAndReadAgain) {
    TestServer server([](const httplib::Request&, httplib::Response& r) {
        r.set_content(entriesBody(kHalf), "application/json");
    });
    Launch game(settingsFor(server.url()));
    ASSERT_TRUE(game.runUntilLogged("Remote data loaded and ready"));
    // Two more frames let the game take over the activated value after the ready line, before the
    // log is copied and the value checked.
    game.frames(2);

    std::vector<std::string> texts;
    for (const auto& l : game.eng().log().lines()) texts.push_back(l.text);
    // The first read happens before the fetch and yields the built-in default, wrapped in an
    // object. The same line with kHalf is expected only after the ready line.
    const std::string wrappedDefault = std::string("收到数据 advertisement: {\"remoteConfigDatas\":") +
                                       RemoteConfigManager::DefaultAdvertisement + "}";
    const std::vector<std::string> order = {
        "Firebase初始化开始", "执行前",           "执行",
        wrappedDefault,       "Fetching data...", "Fetch completed successfully!"};
    // Each search starts where the last one ended, so the lines must appear in this order while
    // others may stand between them. Whole lines are compared, which keeps "执行" from matching
    // "执行前".
    auto at = texts.begin();
    for (const auto& want : order) {
        at = std::find(at, texts.end(), want);
        ASSERT_NE(at, texts.end()) << "missing, or out of order: " << want;
    }
    const std::regex ready(
        R"(Remote data loaded and ready \(last fetch time \d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ\)\.)");
    // The time of the fetch is not known in advance, so only the form of this line is checked;
    // regex_match demands that the pattern cover the whole line.
    at = std::find_if(at, texts.end(), [&](const std::string& t) { return std::regex_match(t, ready); });
    ASSERT_NE(at, texts.end());
    EXPECT_NE(std::find(at, texts.end(), "收到数据 advertisement: {\"remoteConfigDatas\":" + kHalf + "}"),
              texts.end());
    EXPECT_EQ(game.inForce(), remoteConfigValueText(*readRemoteConfigValue(kHalf)));
    EXPECT_TRUE(FireBaseAnalyticsProvider::IsDone);
}

// Each failing answer: the reason logged after "Fetch encountered an error.", the start-up's value
// (the built-in default) still in force.
TEST(RemoteConfig, EveryFailureLeavesTheStartUpValueInForce) {
    // `reason` and `why` are looked for as parts of a line, which lets the throttling case leave
    // out the time that follows "until ".
    struct Case {
        const char* name;
        std::function<void(httplib::Response&)> answer;
        std::string reason;
        std::string why;  // the client's own warning
    };
    const Case cases[] = {
        {"500", [](httplib::Response& r) { r.status = 500; }, "Fetch failed for unknown reason",
         "HTTP status 500"},
        {"429 without Retry-After", [](httplib::Response& r) { r.status = 429; }, "Fetch throttled until ",
         "throttled (HTTP 429)"},
        {"garbage", [](httplib::Response& r) { r.set_content("<html>no</html>", "text/html"); },
         "Fetch failed for unknown reason", "not a JSON object"},
        {"entries that are not text",
         [](httplib::Response& r) {
             r.set_content(R"({"entries":{"advertisement":[1]}})", "application/json");
         },
         "Fetch failed for unknown reason", "not a JSON object"},
        {"10 MB", [](httplib::Response& r) { r.set_content(std::string(10 << 20, '['), "application/json"); },
         "Fetch failed for unknown reason", "larger than 65536 bytes"},
        {"404", [](httplib::Response& r) { r.status = 404; }, "Fetch failed for unknown reason",
         "HTTP status 404"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler refers to the loop's `c`, which is fine because the server ends with this
        // round. The game is declared after it and so shuts down first, with the server still up.
        TestServer server([&](const httplib::Request&, httplib::Response& r) { c.answer(r); });
        Launch game(settingsFor(server.url()));
        ASSERT_TRUE(game.runUntilLogged(c.reason));
        game.frames(2);
        EXPECT_EQ(game.count("Fetch encountered an error."), 1);
        EXPECT_EQ(game.count(c.why), 1);
        EXPECT_EQ(game.count("Fetch completed successfully!"), 0);
        // The one line comes from the read at start-up; a failed fetch must not lead to a second
        // read.
        EXPECT_EQ(game.count("收到数据 advertisement: "), 1);
        EXPECT_EQ(game.inForce(), kDefault);
    }
}

TEST(RemoteConfig, ThrottlingEndsWhenRetryAfterSays) {
    TestServer server([](const httplib::Request&, httplib::Response& r) {
        r.status = 429;
        r.set_header("Retry-After", "3600");
    });
    // Taken before the launch: the fetch (and the clock it reads) may start as the game starts.
    const auto before = std::chrono::system_clock::now();
    Launch game(settingsFor(server.url()));
    ASSERT_TRUE(game.runUntilLogged("Fetch throttled until "));
    std::string line;
    for (const auto& l : game.eng().log().lines())
        if (l.text.starts_with("Fetch throttled until ")) line = l.text;
    // Within the hour from now, to the second.
    const auto at = [](std::chrono::system_clock::time_point t) {
        return "Fetch throttled until " + engine::utcText(t);
    };
    // The time is logged in whole seconds, and the answer may come a little after `before` was
    // taken. With `before` at 10:00:00, the lines for 11:00:00, 11:00:01 and 11:00:02 are
    // accepted.
    EXPECT_TRUE(line == at(before + 3600s) || line == at(before + 3601s) || line == at(before + 3602s))
        << line;
}

TEST(RemoteConfig, NoAddressIsAnError) {
    // No server is needed: the fetch fails by itself, and the game reports it with the same
    // general reason as an HTTP error. Only the client's own warning tells the two apart.
    Launch game(settingsFor(""));
    ASSERT_TRUE(game.runUntilLogged("Fetch failed for unknown reason"));
    EXPECT_TRUE(game.eng().log().contains("no address is set"));
    EXPECT_EQ(game.inForce(), kDefault);
}

// A value the game cannot read fails the fetch before anything of it is activated: the value an
// earlier launch activated stays in force and on disk, and the next launch reads it.
TEST(RemoteConfig, AnUnreadableValueFailsTheFetchAndTheStoredValueSurvives) {
    const auto data = freshDir("unreadable");
    const std::string stored = entriesBody(kHalf) + "\n";
    // The temporary stream closes at the end of this statement, so the file is complete before any
    // launch reads it.
    std::ofstream(data / "remote_config.json") << stored;
    const std::string half = remoteConfigValueText(*readRemoteConfigValue(kHalf));
    // An object instead of an array, empty text, an array of numbers, a category that is not text,
    // a number that fits a double but not a float, and a probability given as text. Each is sent
    // in a well-formed body, so it is the value that is refused and not the answer around it.
    for (const std::string value :
         {R"({"Category":"banner"})", "", "[1,2]", R"([{"Category":7}])", "[{\"gailv_android\":1e300}]",
          R"([{"Category":"interstitial","gailv_android":"0.5"}])"}) {
        SCOPED_TRACE(value);
        TestServer server([&](const httplib::Request&, httplib::Response& r) {
            r.set_content(entriesBody(value), "application/json");
        });
        Launch game(settingsFor(server.url(), data));
        ASSERT_TRUE(game.runUntilLogged("Fetch failed for unknown reason"));
        game.frames(2);
        EXPECT_EQ(game.count("the fetch failed: the value of \"advertisement\" is not a JSON array of "
                             "show probabilities"),
                  1);
        EXPECT_EQ(game.count("Remote data loaded and ready"), 0);
        EXPECT_EQ(game.inForce(), half);
        EXPECT_EQ(readText(data / "remote_config.json"), stored);
    }
    // With no address to fetch from, the value in force here can only have come from the file,
    // which shows that it is still readable after all the refused answers.
    Launch next(settingsFor("", data));
    ASSERT_TRUE(next.runUntilLogged("Fetch failed for unknown reason"));
    EXPECT_EQ(next.inForce(), half);
    std::filesystem::remove_all(data);
}

// The timeouts bound each read; the deadline bounds the whole fetch, whether the server trickles its
// headers or its body.
TEST(RemoteConfig, TheDeadlineEndsAFetchThatTrickles) {
    // The first head leaves a header line open, so the headers never end. The second promises a
    // body of 60000 bytes, which at one byte every 50 ms would take 50 minutes; it is below the
    // limit of 65536 bytes, so size is not what ends that fetch.
    for (const std::string head :
         {"HTTP/1.1 200 OK\r\nX-Slow: ", "HTTP/1.1 200 OK\r\nContent-Length: 60000\r\n\r\n"}) {
        SCOPED_TRACE(head);
        TricklingServer server(head);
        engine::Engine e(quietConfig());
        RemoteConfigClient::Options options{server.url(), {}, {}};
        options.limits.deadline = 300ms;
        // The client is used directly, with no game and no frames run, so the fetch has to end on
        // its own.
        RemoteConfigClient client(e, options);
        const auto start = std::chrono::steady_clock::now();
        const auto fetch = client.FetchAsync(0s);
        ASSERT_TRUE(fetch.waitFor(10s)) << "the deadline did not end the fetch";
        // The lower bound shows that the fetch lasted until its deadline and did not fail early
        // for some other reason. `start` is taken before the fetch begins, so the measured time
        // cannot come out too short.
        EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
        EXPECT_TRUE(fetch.faulted());
        EXPECT_EQ(client.Info().LastFetchStatus, FetchStatus::Failure);
        EXPECT_EQ(client.Info().LastFetchFailureReason, FetchFailureReason::Error);
        EXPECT_TRUE(
            e.log().contains("remote configuration: the fetch failed: no whole answer within 300 ms"));
    }
}

TEST(RemoteConfig, TheNextLaunchReadsTheValueActivatedByThisOne) {
    const auto data = freshDir("next-launch");
    {
        TestServer server([](const httplib::Request&, httplib::Response& r) {
            r.set_content(entriesBody(kHalf), "application/json");
        });
        Launch first(settingsFor(server.url(), data));
        ASSERT_TRUE(first.runUntilLogged("Remote data loaded and ready"));
        first.frames(2);
    }
    // The first launch and its server are both gone by now, so this is what the launch left
    // behind: the file itself, with no temporary one beside it.
    EXPECT_TRUE(std::filesystem::exists(data / "remote_config.json"));
    EXPECT_FALSE(std::filesystem::exists(data / "remote_config.json.tmp"));

    // No server now: the first read yields the stored value and the failed fetch keeps it.
    Launch second(settingsFor("http://127.0.0.1:1/config", data));
    ASSERT_TRUE(second.runUntilLogged("Fetch failed for unknown reason"));
    EXPECT_TRUE(second.eng().log().contains("收到数据 advertisement: {\"remoteConfigDatas\":" + kHalf + "}"));
    EXPECT_EQ(second.inForce(), remoteConfigValueText(*readRemoteConfigValue(kHalf)));
    std::filesystem::remove_all(data);
}

// A damaged file, or one holding a value the game cannot read (an older build could store one),
// leaves the start-up's configuration in force.
TEST(RemoteConfig, ADamagedStoredValueIsLoggedAndIgnored) {
    // Two kinds of bad file with a warning each: one whose outer JSON is broken or of the wrong
    // shape, as when "entries" is an array, and one that is sound outside but holds a value that
    // is not a list of probabilities.
    const std::string damaged = "is damaged", unreadable = "is not a JSON array of show probabilities";
    const std::pair<std::string, std::string> cases[] = {
        {"{\"entries\":{\"advertisement\":", damaged},
        {"not json", damaged},
        {"{\"entries\":[]}", damaged},
        {"", damaged},
        {entriesBody("[1,2]"), unreadable},
    };
    for (const auto& [stored, warning] : cases) {
        SCOPED_TRACE(stored);
        const auto data = freshDir("damaged");
        std::ofstream(data / "remote_config.json") << stored;
        Launch game(settingsFor("", data));
        ASSERT_TRUE(game.runUntilLogged("Fetch failed for unknown reason"));
        EXPECT_EQ(game.count(warning), 1);
        EXPECT_EQ(game.inForce(), kDefault);
        std::filesystem::remove_all(data);
    }
}

TEST(RemoteConfig, ShuttingDownStopsAFetchThatHangsAndJoinsIt) {
    SilentServer silent;
    // The launch runs on another thread so that the test can put a time limit on its shutdown,
    // which happens as `game` leaves the lambda's scope. `silent` is declared first and outlives
    // it, because the future's destructor waits for the thread even when the assertion below
    // fails.
    auto done = std::async(std::launch::async, [&] {
        Launch game(settingsFor(silent.url()));
        EXPECT_TRUE(game.runUntilLogged("Fetching data..."));
        // The game's frames go on while the fetch waits for its answer.
        const int64_t before = game.eng().time().frame();
        game.frames(120);
        EXPECT_EQ(game.eng().time().frame(), before + 120);
        EXPECT_EQ(game.count("Fetch encountered an error."), 0);
        EXPECT_GE(game.eng().workers().running(), 1u);  // the fetch, still waiting
        // Leaving the scope unbinds the game and tears the engine down with the fetch still hanging.
    });
    // The read timeout is 5 s; a stopped fetch ends long before it.
    ASSERT_EQ(done.wait_for(4s), std::future_status::ready) << "the hanging fetch was not stopped";
    // Passes on any exception thrown on the other thread, which would otherwise be lost.
    done.get();
}

TEST(RemoteConfigDriver, TheGamePlaysOnWhileTheFetchHangsAndQuitsAtOnce) {
    SilentServer silent;
    Quorl q({"--memory-store", "--remote-config", silent.url()});
    ASSERT_TRUE(q.framesUntilLogged("Fetching data..."));
    q.send("frames 600");
    q.send("state");
    const auto state = nlohmann::json::parse(q.answer());
    // At least 600, not exactly: waiting for the log line above has already run some frames.
    EXPECT_GE(state["frame"].get<int64_t>(), 600);
    q.send("log");
    q.send("echo --");
    for (std::string l = q.answer(); l != "--" && l != "<timeout>"; l = q.answer())
        EXPECT_EQ(l.find("Fetch encountered"), std::string::npos) << l;
    EXPECT_EQ(q.finish(), 0);
}

TEST(RemoteConfigDriver, TheValueActivatedByOneLaunchIsInForceAtTheNext) {
    const auto data = freshDir("driver-next-launch");
    {
        TestServer server([](const httplib::Request&, httplib::Response& r) {
            r.set_content(entriesBody(kHalf), "application/json");
        });
        Quorl first({"--data-dir", data.string(), "--remote-config", server.url()});
        ASSERT_TRUE(first.framesUntilLogged("Remote data loaded and ready"));
        first.send("frames 2");
        first.send("remote");
        EXPECT_EQ(first.answer(), remoteConfigValueText(*readRemoteConfigValue(kHalf)));
        EXPECT_EQ(first.finish(), 0);
    }
    Quorl second({"--data-dir", data.string(), "--remote-config", "http://127.0.0.1:1/none"});
    ASSERT_TRUE(second.framesUntilLogged("Fetch failed for unknown reason"));
    second.send("remote");
    EXPECT_EQ(second.answer(), remoteConfigValueText(*readRemoteConfigValue(kHalf)));
    // If `events` printed anything, that line would be the next answer in place of the echo, so
    // reading "end" first shows that the list was empty.
    second.send("events");
    second.send("echo end");
    EXPECT_EQ(second.answer(), "end");  // no event was sent
    EXPECT_EQ(second.finish(), 0);
    std::filesystem::remove_all(data);
}

TEST(RemoteConfigDriver, SettingsErrorsNameTheFileAndFieldAndNeverTheKey) {
    const auto dir = freshDir("driver-settings");
    // The shape makes the key malformed, and the long run of one letter is easy to find in any
    // output.
    const std::string badKey = std::string(80, 'Z') + "%%%%%%";
    std::ofstream(dir / "key.json") << R"({"sdkKey": ")" << badKey << R"("})";
    std::ofstream(dir / "field.json") << R"({"adSim": {"fill": "lots"}})";
    {
        Quorl q({"--memory-store", "--settings", (dir / "key.json").string(), "--log",
                 (dir / "log.txt").string()});
        q.send("wait 2");  // time for the SDK to initialise, were it handed the key
        q.send("log");
        q.send("echo --");
        std::string out;
        int keyLines = 0;
        for (std::string l = q.answer(); l != "--" && l != "<timeout>"; l = q.answer()) {
            out += l + "\n";
            keyLines += l.find("SDK key") != std::string::npos;
        }
        EXPECT_NE(out.find("is malformed"), std::string::npos) << out;
        EXPECT_EQ(keyLines, 1) << out;
        // The ads stay off: the shipped file's key does not stand in for the refused one.
        q.send("ads");
        EXPECT_NE(q.answer().find(R"("sdk":{"debugger":false,"initialized":false})"), std::string::npos);
        // A refused key only keeps the ads off, so the program still ends with 0, unlike the
        // mistyped field further down, which ends it with 1. The log file is read after finish().
        std::string err;
        EXPECT_EQ(q.finish(&err), 0);
        const std::string logFile = readText(dir / "log.txt");
        // Searching for the key's first 40 characters also catches a key that was cut short when
        // printed.
        for (const std::string& where : {out, err, logFile})
            EXPECT_EQ(where.find(badKey.substr(0, 40)), std::string::npos) << "the key was written out";
    }
    Quorl q({"--memory-store", "--settings", (dir / "field.json").string()});
    std::string err;
    EXPECT_EQ(q.finish(&err), 1);
    EXPECT_NE(err.find((dir / "field.json").string() + ": field 'adSim.fill': expected a number"),
              std::string::npos)
        << err;
    std::filesystem::remove_all(dir);
}

TEST(Analytics, AnUnavailableStatusLogsItsNameAndStartsNothing) {
    for (const char* status : {"UnavailableMissing", "UnavailableDisabled", "UnavailableOther"}) {
        SCOPED_TRACE(status);
        Settings s = settingsFor("");
        s.analyticsStatus = status;
        Launch game(std::move(s));
        ASSERT_TRUE(game.runUntilLogged("Could not resolve all Firebase dependencies: "));
        game.frames(5);
        // Every error line must be the one expected, and there must be exactly one, so a second
        // failure caused by going on without the services would show.
        int errors = 0;
        for (const auto& l : game.eng().log().lines())
            if (l.level == engine::LogLevel::Error) {
                EXPECT_EQ(l.text, std::string("Could not resolve all Firebase dependencies: ") + status);
                ++errors;
            }
        EXPECT_EQ(errors, 1);
        EXPECT_FALSE(FireBaseAnalyticsProvider::IsDone);
        EXPECT_EQ(game.count("执行前"), 0);
        EXPECT_EQ(game.inForce(), kDefault);
        // IsDone is false, so the event must be dropped. The flag and the client's list belong to
        // the process and not to the launch, so these checks also show that nothing is carried
        // over from an earlier one.
        FireBaseAnalyticsProvider::SendPlayerRankEvent(57);
        EXPECT_TRUE(AnalyticsClient::Instance().Events().empty());
    }
}

TEST(Analytics, TheRankEventIsWrittenOnceAvailable) {
    const auto data = freshDir("events");
    Launch game(settingsFor("", data));
    // The failed fetch is only a sign that start-up has got past the availability check; events do
    // not depend on it having succeeded.
    ASSERT_TRUE(game.runUntilLogged("Fetch failed for unknown reason"));
    ASSERT_TRUE(FireBaseAnalyticsProvider::IsDone);
    FireBaseAnalyticsProvider::SendPlayerRankEvent(57);
    FireBaseAnalyticsProvider::SendPlayerRankEvent(-3);
    const auto events = AnalyticsClient::Instance().Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "RankCount");
    EXPECT_EQ(events[0].parameter, "PlayerRank");
    EXPECT_EQ(events[0].value, "57");
    EXPECT_EQ(events[1].value, "-3");
    // Read while the game is still running, so an event has to reach the file when it is sent and
    // not at shutdown. Each line is a JSON object of its own, with the value kept as text.
    std::ifstream in(data / "analytics" / AnalyticsClient::EventsFile);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    const auto j = nlohmann::json::parse(line);
    EXPECT_EQ(j["name"], "RankCount");
    EXPECT_EQ(j["parameter"], "PlayerRank");
    EXPECT_EQ(j["value"], "57");
    EXPECT_TRUE(
        std::regex_match(j["time"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
    std::filesystem::remove_all(data);
}

TEST(Analytics, InMemoryNothingIsWritten) {
    // With no data folder given, the event must still reach the client's list in memory.
    Launch game(settingsFor(""));
    ASSERT_TRUE(game.runUntilLogged("Fetch failed for unknown reason"));
    ASSERT_TRUE(FireBaseAnalyticsProvider::IsDone);
    FireBaseAnalyticsProvider::SendPlayerRankEvent(1);
    EXPECT_EQ(AnalyticsClient::Instance().Events().size(), 1u);
}

}  // namespace
