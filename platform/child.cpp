#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "platform/vpc.h"

extern char** environ;

namespace vpc {

int run_child(const char* path, const char* const* argv, int hold_status) {
    Backend& display = backend();
    show_screen();
    display.suspend();
    pid_t child = 0;
    // The program is started directly: no shell, no search of the PATH, the same environment.
    const int error =
        posix_spawn(&child, path, nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (error == 0) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == (hold_status & 0xFF)) {
            display.hold_child_screen();
        }
    }
    display.resume(machine());
    return error;
}

}  // namespace vpc
