// A tmux pane of 80 x 25 for the terminal tests: a shell command runs in it, keys go in with
// send-keys and the screen comes back, colours included, with capture-pane.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "tests/common/process_tree.h"
#include "tests/journey/terminal_session.h"

namespace zol {

// The standard output of a shell command.
inline std::string run(const std::string& command) {
    return command_output(command);
}

class Tmux {
  public:
    // Runs the probe program with TERM set and `prefix` (variables, a wrapper) before it; the
    // pane then says the probe's exit status and stays open.
    explicit Tmux(const std::string& term, const std::string& prefix = "")
        : Tmux(Command{"TERM=" + term + " " + prefix + " " + ZOL_TERMINAL_PROBE +
                       "; echo status=$?; sleep 60"}) {}

    // Runs any shell command.
    struct Command {
        std::string text;
    };
    explicit Tmux(const Command& command)
        : socket_((std::filesystem::temp_directory_path() /
                   ("zolterm" + std::to_string(getpid()) + "-" + std::to_string(++count())))
                      .string()) {
        run(tmux() + " -f /dev/null new-session -d -x 80 -y 25 '" + command.text + "'");
    }
    ~Tmux() {
        // The probe ends with the server even when it outlives the hang-up.
        const std::string server = run(tmux() + " display-message -p '#{pid}' 2>/dev/null");
        end_process_tree(std::atoi(server.c_str()),
                         [&] { run(tmux() + " kill-server 2>/dev/null"); });
        // The server leaves its socket behind when it is killed.
        std::error_code ignored;
        std::filesystem::remove(socket_, ignored);
    }
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    std::string tmux() const {
        return "env -u TMUX " + std::string(ZOL_TMUX) + " -S '" + socket_ + "'";
    }
    void keys(const std::string& names) { run(tmux() + " send-keys " + names); }
    std::string screen(bool colours) {
        return run(tmux() + " capture-pane -p" + (colours ? " -e" : ""));
    }
    // The whole pane with what has scrolled off its top.
    std::string history() { return run(tmux() + " capture-pane -p -S -"); }
    std::string query(const std::string& format) {
        return run(tmux() + " display-message -p '" + format + "'");
    }
    void resize(int columns, int rows) {
        run(tmux() + " resize-window -x " + std::to_string(columns) + " -y " +
            std::to_string(rows));
    }
    // Waits for a text to appear, as long as a slow machine may need.
    bool wait_for(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (screen(false).find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Waits until the coloured screen is one `done` accepts; the last one seen.
    std::string wait_for_screen(const std::function<bool(const std::string&)>& done) {
        std::string seen;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            seen = screen(true);
        } while (!done(seen) && std::chrono::steady_clock::now() < deadline);
        return seen;
    }
    // Waits for the program in the pane to end (the shell's `sleep` is then running).
    bool wait_ended() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (query("#{pane_current_command}").find("sleep") != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

  private:
    static int& count() {
        static int n = 0;
        return n;
    }
    std::string socket_;
};

}  // namespace zol
