#pragma once
// The driver as another program sees it: `quorl ... --script -` with both ends of its standard
// streams in hand, answered one line at a time.

#include <sys/types.h>
#include <string>
#include <vector>

namespace quorl_test {

class DriverProcess {
public:
    /// Starts the quorl program with `options` (then "--script -"), on the dummy video and audio
    /// drivers and without QUORL_SDK_KEY. With `readErrors` false its stderr is dropped (for runs
    /// whose log would fill an unread pipe).
    explicit DriverProcess(const std::vector<std::string>& options, bool readErrors = true);
    ~DriverProcess();
    DriverProcess(const DriverProcess&) = delete;
    DriverProcess& operator=(const DriverProcess&) = delete;

    void send(const std::string& line);
    /// The next line of standard output, "<timeout>" when none comes within 10 s, "<closed>" at
    /// its end.
    std::string answer();
    /// The same for standard error.
    std::string error();
    /// The log lines since the last `log`: sends `log` and an end marker.
    std::vector<std::string> log();
    /// Closes standard input and waits for the exit status; what was left on stderr goes to `err`.
    int finish(std::string* err = nullptr);

private:
    static std::string readLine(int fd, std::string& buf);

    pid_t pid_ = -1;
    int to_ = -1, from_ = -1, errors_ = -1;
    bool reaped_ = false;
    std::string outBuf_, errBuf_;
};

}  // namespace quorl_test
