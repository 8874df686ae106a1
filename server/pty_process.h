// One student's suite: the installed launcher on a pseudo-terminal of its own, 80 x 25, started
// with an absolute path and a fixed environment (no shell, no PATH search), its bytes read and
// written through the event loop.
#pragma once

#include <sys/types.h>

#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zol::server {

// The size of the screen the suite draws on.
constexpr unsigned short screen_rows = 25;
constexpr unsigned short screen_columns = 80;
// Keys waiting for the program beyond this are dropped: it is not reading them anyway.
constexpr std::size_t max_pending_input = 64 * 1024;

// How one student's suite is started: which launcher, in which folder, with what besides the
// fixed environment.
struct LaunchPlan {
    std::string launcher;  // absolute path of the installed `zolmath`
    std::string home;      // the student's folder, ZOL_HOME
    // Further NAME=VALUE entries (a printer file for tests, for one).
    std::vector<std::string> extra_environment;
    // The practice test the student chose (1-3), passed as --test N; none: the launcher starts
    // the test used last.
    std::optional<int> test;
};

// The launcher's arguments, its name first: --test N only for a test of 1, 2 or 3.
std::vector<std::string> launch_arguments(const LaunchPlan& plan);

// Why a suite could not be started, in words for the log.
class LaunchError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The environment the launcher gets: ZOL_HOME, TERM, ZOL_GRAPHICS, a fixed PATH for the
// launcher's own tools, a UTF-8 locale, then the extra entries.
std::vector<std::string> launch_environment(const LaunchPlan& plan);

class PtyProcess : public std::enable_shared_from_this<PtyProcess> {
  public:
    struct Handlers {
        std::function<void(std::string_view)> output;
        // Called once, when the launcher and every program it started have ended, with the
        // launcher's wait status.
        std::function<void(int)> exited;
    };

    // Starts the launcher, reading at once; throws LaunchError when the terminal or the process
    // cannot be made.
    static std::shared_ptr<PtyProcess> start(boost::asio::io_context& io, const LaunchPlan& plan,
                                             Handlers handlers);
    ~PtyProcess();

    // Queues keys for the program.
    void write(std::string_view bytes);
    // Asks the program to draw its whole screen again, as after a resize of its terminal.
    void repaint();
    // Hangs up the terminal, as when a terminal window is closed: the programs get SIGHUP and
    // save their run. Those still there after `kill_after` are killed.
    void hang_up();

    pid_t pid() const { return pid_; }
    bool running() const { return !reaped_; }

    PtyProcess(boost::asio::io_context& io, int master, pid_t pid, Handlers handlers);

  private:
    void read_more();
    void write_more();
    void close_terminal();
    void reap();

    boost::asio::posix::stream_descriptor master_;
    boost::asio::steady_timer reap_timer_;
    pid_t pid_;
    Handlers handlers_;
    std::array<char, 16 * 1024> read_buffer_{};
    std::string pending_input_;
    std::string writing_;
    bool reaping_ = false;
    bool launcher_reaped_ = false;
    int status_ = 0;
    bool reaped_ = false;
    int reap_polls_ = 0;
};

}  // namespace zol::server
