// Opening a web address on the desktop: xdg-open, started without a shell, reaped each frame.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "engine/platform/platform.h"

extern char** environ;

namespace engine {

void Platform::openUrl(const std::string& url) {
    urls_.push_back(url);
    if (!launch_) return;
    std::string prog = launcher_;
    std::vector<char*> argv{prog.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv.data(), environ) == 0)
        launched_.push_back(pid);
}

size_t Platform::reapLaunched() {
    std::erase_if(launched_, [](int pid) {
        int status;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
    return launched_.size();
}

}  // namespace engine
