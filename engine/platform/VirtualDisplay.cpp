/*
 * Forks an X server, learns its display number through a pipe and points this process's
 * environment at it until stopped. Start begins with Stop, so a second start replaces the first
 * server. The environment is changed as the last step, so a Start that fails sets no new DISPLAY.
 */
#include "engine/platform/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace dash {

namespace {

constexpr int kStartTimeoutMs = 10000;

std::optional<std::string> Read(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

void Restore(const char* name, const std::optional<std::string>& value) {
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

}  // namespace

bool VirtualDisplay::Start(std::string& why, int width, int height) {
    Stop();
    int fds[2];
    if (pipe(fds) != 0) {
        why = "no pipe for Xvfb";
        return false;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fd = std::to_string(fds[1]);
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
        }
        // Fixed arguments only; no shell.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        // _exit leaves out the exit handlers and the stdio buffers that fork copied from the
        // parent.
        _exit(127);
    }
    // While the parent held a write end, a child that died early would give no end-of-file, and
    // the loop below would wait out its timeout.
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        why = "cannot start a process for Xvfb";
        return false;
    }
    // The server writes its display number once it accepts connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // The timeout counts for each byte anew. "5" and a newline give the display ":5"; end-of-file
    // or a timeout ends the loop too.
    while (poll(&p, 1, kStartTimeoutMs) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        Stop();
        why = "Xvfb could not be started (is the xvfb package installed?)";
        return false;
    }
    savedDisplay_ = Read("DISPLAY");
    savedDriver_ = Read("SDL_VIDEODRIVER");
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
    // A driver named here would take precedence over the display just set.
    unsetenv("SDL_VIDEODRIVER");
    changedEnvironment_ = true;
    return true;
}

void VirtualDisplay::Stop() {
    if (changedEnvironment_) {
        Restore("DISPLAY", savedDisplay_);
        Restore("SDL_VIDEODRIVER", savedDriver_);
        changedEnvironment_ = false;
    }
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // Collects the ended child, which would otherwise stay behind as a zombie.
        waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    display_.clear();
}

}  // namespace dash
