#include "server/pty_process.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <boost/asio/write.hpp>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace zol::server {
namespace {

constexpr auto reap_interval = std::chrono::milliseconds(50);
// The programs get this long after the hang-up to save their run before they are killed.
constexpr int reap_polls_before_kill = 200;  // 10 seconds
constexpr int reap_polls_before_giving_up = reap_polls_before_kill + 20;
constexpr const char* fixed_path = "/usr/local/bin:/usr/bin:/bin";

}  // namespace

std::vector<std::string> launch_environment(const LaunchPlan& plan) {
    std::vector<std::string> environment = {
        "ZOL_HOME=" + plan.home, "HOME=" + plan.home, "TERM=xterm-256color",
        "ZOL_GRAPHICS=sixel",    "LANG=C.UTF-8",      std::string("PATH=") + fixed_path,
    };
    environment.insert(environment.end(), plan.extra_environment.begin(),
                       plan.extra_environment.end());
    return environment;
}

std::vector<std::string> launch_arguments(const LaunchPlan& plan) {
    std::vector<std::string> arguments{"zolmath"};
    if (plan.test && *plan.test >= 1 && *plan.test <= 3)
        arguments.insert(arguments.end(), {"--test", std::to_string(*plan.test)});
    return arguments;
}

std::shared_ptr<PtyProcess> PtyProcess::start(boost::asio::io_context& io, const LaunchPlan& plan,
                                              Handlers handlers) {
    if (plan.launcher.empty() || plan.launcher.front() != '/')
        throw LaunchError("the launcher must be named by an absolute path");
    if (access(plan.launcher.c_str(), X_OK) != 0)
        throw LaunchError("cannot run " + plan.launcher + ": " + std::strerror(errno));
    // Everything the child needs is made before the fork: after it only system calls run.
    const std::vector<std::string> environment = launch_environment(plan);
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    std::string program = plan.launcher;
    const std::vector<std::string> arguments = launch_arguments(plan);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    struct winsize size {};
    size.ws_row = screen_rows;
    size.ws_col = screen_columns;

    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0)
        throw LaunchError(std::string("cannot make a pseudo-terminal: ") + std::strerror(errno));
    if (pid == 0) {
        // No other student's terminal or the server's sockets may leak into the suite.
        close_range(3, ~0U, 0);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        signal(SIGPIPE, SIG_DFL);
        if (chdir(plan.home.c_str()) != 0)
            _exit(127);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    fcntl(master, F_SETFD, FD_CLOEXEC);
    auto process = std::make_shared<PtyProcess>(io, master, pid, std::move(handlers));
    process->read_more();
    return process;
}

PtyProcess::PtyProcess(boost::asio::io_context& io, int master, pid_t pid, Handlers handlers)
    : master_(io, master), reap_timer_(io), pid_(pid), handlers_(std::move(handlers)) {}

PtyProcess::~PtyProcess() {
    if (!reaped_) {
        // The server is going away without the usual hang-up: leave no orphan behind.
        kill(-pid_, SIGHUP);
        kill(pid_, SIGHUP);
    }
}

void PtyProcess::read_more() {
    master_.async_read_some(
        boost::asio::buffer(read_buffer_),
        [self = shared_from_this()](const boost::system::error_code& error, std::size_t n) {
            if (error) {
                // EIO: every program has closed the terminal, so the suite has ended.
                if (error != boost::asio::error::operation_aborted)
                    self->close_terminal();
                return;
            }
            if (self->handlers_.output)
                self->handlers_.output(std::string_view(self->read_buffer_.data(), n));
            self->read_more();
        });
}

void PtyProcess::write(std::string_view bytes) {
    if (!master_.is_open())
        return;
    const std::size_t room = max_pending_input - pending_input_.size();
    pending_input_.append(bytes.substr(0, room));
    if (writing_.empty())
        write_more();
}

void PtyProcess::write_more() {
    if (pending_input_.empty() || !master_.is_open())
        return;
    writing_.swap(pending_input_);
    boost::asio::async_write(
        master_, boost::asio::buffer(writing_),
        [self = shared_from_this()](const boost::system::error_code& error, std::size_t) {
            self->writing_.clear();
            if (!error)
                self->write_more();
        });
}

void PtyProcess::repaint() {
    if (!master_.is_open())
        return;
    // The foreground group is the program the student sees (the menu's children share it).
    const pid_t group = tcgetpgrp(master_.native_handle());
    kill(group > 0 ? -group : -pid_, SIGWINCH);
}

void PtyProcess::hang_up() {
    close_terminal();
}

void PtyProcess::close_terminal() {
    if (master_.is_open()) {
        boost::system::error_code ignored;
        master_.close(ignored);
    }
    if (!reaping_) {
        reaping_ = true;
        reap();
    }
}

void PtyProcess::reap() {
    // The exit handler may drop the owner's last reference to this process.
    const auto keep = shared_from_this();
    if (!launcher_reaped_) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_ || (done < 0 && errno == ECHILD)) {
            launcher_reaped_ = true;
            status_ = status;
        }
    }
    // The programs the launcher started share its process group and may still be saving after
    // its shell has gone: the session is over only when the last of them has ended.
    const bool group_gone = kill(-pid_, 0) != 0 && errno == ESRCH;
    // Past the kill, an unreaped zombie in the group must not hold the session for ever.
    if (launcher_reaped_ && (group_gone || reap_polls_ >= reap_polls_before_giving_up)) {
        reaped_ = true;
        if (handlers_.exited)
            handlers_.exited(status_);
        handlers_ = {};
        return;
    }
    if (++reap_polls_ == reap_polls_before_kill)
        kill(-pid_, SIGKILL);
    reap_timer_.expires_after(reap_interval);
    reap_timer_.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
        if (!error)
            self->reap();
    });
}

}  // namespace zol::server
