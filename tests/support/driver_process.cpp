/*
 * Runs the quorl program as a child process with pipes on its standard streams, so a test can
 * drive it by lines of text. The constructor forks and keeps the parent's three pipe ends; send
 * writes a line, and answer and error take lines back through readLine, each stream with its own
 * buffer. finish closes the input, collects the rest of stderr and reaps the child, while the
 * destructor kills a child that was not reaped.
 */
#include "tests/support/driver_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace quorl_test {

DriverProcess::DriverProcess(const std::vector<std::string>& options, bool readErrors) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) std::abort();
    std::vector<std::string> args = {QUORL_BINARY};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"--script", "-"});
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        if (readErrors) {
            dup2(err[1], 2);
        } else if (const int null = open("/dev/null", O_WRONLY); null >= 0) {
            dup2(null, 2);
            close(null);
        }
        // The originals go once they are duplicated: a child still holding in[1] would never see
        // the end of its own input.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        unsetenv("QUORL_SDK_KEY");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(QUORL_BINARY, argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    to_ = in[1];
    from_ = out[0];
    errors_ = err[0];
    // Writing to a child that has exited then fails in send instead of killing the test process.
    signal(SIGPIPE, SIG_IGN);
}

DriverProcess::~DriverProcess() {
    if (to_ >= 0) close(to_);
    // Once reaped, the pid may belong to another process, so it must not be signalled.
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    close(from_);
    close(errors_);
}

void DriverProcess::send(const std::string& line) {
    const std::string l = line + "\n";
    if (write(to_, l.data(), l.size()) != ssize_t(l.size())) ADD_FAILURE() << "cannot write " << line;
}

std::string DriverProcess::answer() { return readLine(from_, outBuf_); }

std::string DriverProcess::error() { return readLine(errors_, errBuf_); }

std::vector<std::string> DriverProcess::log() {
    send("log");
    send("echo <end>");
    std::vector<std::string> lines;
    for (std::string l = answer(); l != "<end>" && l != "<timeout>" && l != "<closed>"; l = answer())
        lines.push_back(l);
    return lines;
}

int DriverProcess::finish(std::string* err) {
    close(to_);
    to_ = -1;
    std::string rest;
    // Read before waitpid, since a child blocked on a full stderr pipe could not exit.
    for (std::string l = error(); l != "<closed>" && l != "<timeout>"; l = error()) rest += l + "\n";
    if (err) *err = rest;
    int status = 0;
    waitpid(pid_, &status, 0);
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Bytes past the newline stay in buf: "a\nb\n" read at once gives "a" now and "b" on the next
// call, without touching the pipe.
std::string DriverProcess::readLine(int fd, std::string& buf) {
    for (;;) {
        const auto nl = buf.find('\n');
        if (nl != std::string::npos) {
            std::string line = buf.substr(0, nl);
            buf.erase(0, nl + 1);
            return line;
        }
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0) return "<timeout>";
        char chunk[4096];
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0) return "<closed>";
        buf.append(chunk, size_t(n));
    }
}

}  // namespace quorl_test
