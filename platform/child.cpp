#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/vpc.h"

extern char** environ;

namespace vpc {

int run_child(const char* path, const char* const* argv, std::initializer_list<int> hold_statuses) {
    Backend& display = backend();
    show_screen();
    display.suspend();
    // The same environment, the hold statuses told to the child in place of any earlier ones.
    const std::string prefix = std::string(child_hold_variable) + "=";
    std::string hold = prefix;
    for (int status : hold_statuses) {
        hold += (hold.size() > prefix.size() ? "," : "") + std::to_string(status & 0xFF);
    }
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::strncmp(*variable, prefix.c_str(), prefix.size()) != 0) {
            environment.push_back(*variable);
        }
    }
    environment.push_back(const_cast<char*>(hold.c_str()));
    environment.push_back(nullptr);
    pid_t child = 0;
    // The program is started directly: no shell, no search of the PATH.
    const int error = posix_spawn(&child, path, nullptr, nullptr, const_cast<char* const*>(argv),
                                  environment.data());
    if (error == 0) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        // A program dead on a signal said why in its last line (a fault, a kill from outside).
        bool held = WIFSIGNALED(status);
        for (int wanted : hold_statuses) {
            held = held || (WIFEXITED(status) && WEXITSTATUS(status) == (wanted & 0xFF));
        }
        if (held) {
            display.hold_child_screen();
        }
    }
    display.resume(machine());
    return error;
}

}  // namespace vpc
