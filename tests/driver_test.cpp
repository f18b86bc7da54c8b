// The driver as another program sees it: answers come back one at a time over a pipe, and a bad
// line stops the script with its line number.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

/// `quorl --headless --memory-store --script -` with both ends of its standard streams in hand.
class Driver {
public:
    Driver() {
        int in[2], out[2], err[2];
        if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) std::abort();
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(err[1], 2);
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("ALSOFT_DRIVERS", "null", 1);
            execl(QUORL_BINARY, QUORL_BINARY, "--headless", "--memory-store", "--template",
                  "Prefabs/Sandbox/ButtonLabel", "--script", "-", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        close(err[1]);
        to_ = in[1];
        from_ = out[0];
        errors_ = err[0];
        signal(SIGPIPE, SIG_IGN);
    }
    ~Driver() {
        if (to_ >= 0) close(to_);
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(from_);
        close(errors_);
    }

    void send(const std::string& line) {
        const std::string l = line + "\n";
        ASSERT_EQ(write(to_, l.data(), l.size()), ssize_t(l.size()));
    }
    /// The next line of standard output, or "<timeout>" when none comes within 10 s.
    std::string answer() { return readLine(from_, outBuf_); }
    std::string error() { return readLine(errors_, errBuf_); }
    /// Closes standard input and waits for the exit status.
    int finish() {
        close(to_);
        to_ = -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    static std::string readLine(int fd, std::string& buf) {
        for (;;) {
            const auto nl = buf.find('\n');
            if (nl != std::string::npos) {
                std::string line = buf.substr(0, nl);
                buf.erase(0, nl + 1);
                return line;
            }
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0) return "<timeout>";
            char chunk[512];
            const ssize_t n = read(fd, chunk, sizeof chunk);
            if (n <= 0) return "<closed>";
            buf.append(chunk, size_t(n));
        }
    }

    pid_t pid_ = -1;
    int to_ = -1, from_ = -1, errors_ = -1;
    bool reaped_ = false;
    std::string outBuf_, errBuf_;
};

TEST(Driver, AnswersEachLineBeforeTheNextIsSent) {
    Driver d;
    d.send("text Label");
    EXPECT_EQ(d.answer(), "Waiting");  // the input is still open: the answer was flushed
    d.send("click Sandbox/Button");
    d.send("text Label");
    EXPECT_EQ(d.answer(), "Clicked");
    d.send("echo done");
    EXPECT_EQ(d.answer(), "done");
    EXPECT_EQ(d.finish(), 0);
}

TEST(Driver, ABadLineStopsTheScriptNamingItsLine) {
    // Each message names the offending part of its line.
    const std::pair<const char*, const char*> cases[] = {
        {"jump 3", "jump"},
        {"click Nowhere/At/All", "Nowhere"},
        {"wait soon", "soon"},
        {"expect-text Label Clicked", "Clicked"},
    };
    for (const auto& [line, needle] : cases) {
        Driver d;
        d.send("# a comment is line 1");
        d.send(line);
        std::string e;
        do e = d.error();
        while (e.rfind("script:", 0) != 0 && e != "<timeout>" && e != "<closed>");
        EXPECT_EQ(e.rfind("script:2: ", 0), 0u) << line << " gave " << e;
        EXPECT_NE(e.find(needle), std::string::npos) << line << " gave " << e;
        EXPECT_EQ(d.finish(), 1) << line;
    }
}

}  // namespace
