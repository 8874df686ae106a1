// One of the suite's programs run on its real terminal backend inside a pseudo-terminal of
// 80 x 25, as a student's terminal would run it: keys are written to the master side, every byte
// the program sends is kept, and the device-attributes query of the graphics probe is answered
// the way a terminal without pictures answers it.
#pragma once

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zol {

class PtySession {
  public:
    using Clock = std::chrono::steady_clock;

    // Starts `program` in `folder` with TERM=xterm-256color and the given extra variables
    // ("NAME=value"). A variable given as "NAME=" is removed from the environment instead.
    PtySession(const std::filesystem::path& folder, const std::string& program,
               const std::vector<std::string>& environment = {}) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        started_ = Clock::now();
        last_send_mark_ = started_;
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            if (chdir(folder.c_str()) != 0) {
                _exit(126);
            }
            setenv("TERM", "xterm-256color", 1);
            setenv("LANG", "C.UTF-8", 1);
            unsetenv("LC_ALL");
            unsetenv("ZOL_GRAPHICS");
            for (const std::string& variable : environment) {
                const std::size_t equals = variable.find('=');
                const std::string name = variable.substr(0, equals);
                const std::string value = variable.substr(equals + 1);
                if (value.empty()) {
                    unsetenv(name.c_str());
                } else {
                    setenv(name.c_str(), value.c_str(), 1);
                }
            }
            execl(program.c_str(), program.c_str(), "exec", static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    ~PtySession() {
        if (running()) {
            ::kill(pid_, SIGKILL);
            reap(-1);
        }
        if (master_ >= 0) {
            close(master_);
        }
    }

    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    Clock::time_point start_time() const { return started_; }

    // Answers the graphics probe only this long after its query came, as over a slow link.
    // Given before the first read, it holds from the program's first query on.
    void answer_probe_after(int milliseconds) {
        probe_delay_ = std::chrono::milliseconds(milliseconds);
    }
    // When the probe's reply was sent; the epoch while it is not sent yet.
    Clock::time_point probe_answered() const { return probe_answered_; }

    // Sends keys; a wait_quiet after it waits for quiet after them.
    void send(std::string_view bytes) {
        last_send_mark_ = Clock::now();
        while (!bytes.empty()) {
            const ssize_t n = write(master_, bytes.data(), bytes.size());
            if (n <= 0) {
                return;
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }

    // Reads what the program sends until the moment given.
    void pump_until(Clock::time_point end) {
        for (;;) {
            const auto left = end - Clock::now();
            if (left <= Clock::duration::zero()) {
                return;
            }
            read_some(left);
        }
    }
    void pump(int milliseconds) {
        pump_until(Clock::now() + std::chrono::milliseconds(milliseconds));
    }

    // Reads until `text` has arrived after byte `from` of the output; false at the time limit or
    // when the program has ended without sending it.
    bool wait_for(std::string_view text, int timeout_ms, std::size_t from = 0) {
        const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            if (output_.find(text, std::min(from, output_.size())) != std::string::npos) {
                return true;
            }
            if (Clock::now() >= end || (eof_ && !running())) {
                return false;
            }
            read_some(end - Clock::now());
        }
    }

    // Reads until nothing has come for `quiet_ms`; false when that never happened in time.
    bool wait_quiet(int quiet_ms, int timeout_ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            const auto now = Clock::now();
            const auto quiet_since = std::max(last_byte_, last_send_mark_);
            if (now - quiet_since >= std::chrono::milliseconds(quiet_ms)) {
                return true;
            }
            if (now >= end || eof_) {
                return eof_;
            }
            read_some(
                std::min(end - now, std::chrono::milliseconds(quiet_ms) - (now - quiet_since)));
        }
    }

    // Marks now as the start of a quiet wait, so that a wait_quiet right after a key does not
    // return on the silence from before it.
    void mark() { last_send_mark_ = Clock::now(); }

    // Waits for the program to end, reading its output meanwhile; the wait status, or -1 when it
    // was still running at the time limit.
    int wait_exit(int timeout_ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
        while (running()) {
            if (reap(WNOHANG)) {
                break;
            }
            if (Clock::now() >= end) {
                return -1;
            }
            read_some(std::min<Clock::duration>(end - Clock::now(), std::chrono::milliseconds(2)));
        }
        // What the program wrote before it ended is still in the master's buffer.
        while (!eof_ && read_some(std::chrono::milliseconds(0))) {
        }
        return status_;
    }

    // Gives the terminal a new size, as a user dragging its window would.
    void resize(int rows, int columns) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        ioctl(master_, TIOCSWINSZ, &size);
    }

    void kill(int signal_number) {
        if (running()) {
            ::kill(pid_, signal_number);
        }
    }

    // The exit status as DOS reports it (157 for -99), or -1 after a signal or while running.
    int exit_code() const { return exited_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
    bool running() const { return pid_ > 0 && !exited_; }
    const std::string& output() const { return output_; }
    Clock::time_point last_byte() const { return last_byte_; }
    // Processor time of the ended program, user and system.
    double cpu_seconds() const {
        auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        return seconds(usage_.ru_utime) + seconds(usage_.ru_stime);
    }

  private:
    // One read of what is waiting, within the time; false when nothing came.
    bool read_some(Clock::duration within) {
        answer_probe_when_due();
        if (reply_due_ != Clock::time_point{}) {
            within = std::min(within, reply_due_ - Clock::now());
        }
        if (eof_) {
            if (running()) {
                reap(WNOHANG);
            }
            return false;
        }
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(within).count();
        timespec limit{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        if (ns < 0) {
            limit = {0, 0};
        }
        pollfd p{master_, POLLIN, 0};
        if (ppoll(&p, 1, &limit, nullptr) <= 0) {
            return false;
        }
        char buffer[8192];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) {
            eof_ = true;  // EIO: the program and every holder of the slave side are gone
            return false;
        }
        last_byte_ = Clock::now();
        const std::size_t before = output_.size();
        output_.append(buffer, static_cast<std::size_t>(n));
        // A terminal without pictures answers the primary device-attributes query (ESC [ c)
        // with a VT220's attributes: no sixel.
        const std::size_t look_from = before >= 2 ? before - 2 : 0;
        if (output_.find("\x1b[c", look_from) != std::string::npos) {
            reply_due_ = Clock::now() + probe_delay_;
            answer_probe_when_due();
        }
        return true;
    }

    void answer_probe_when_due() {
        if (reply_due_ != Clock::time_point{} && Clock::now() >= reply_due_) {
            reply_due_ = {};
            probe_answered_ = Clock::now();
            send("\x1b[?62;22c");
        }
    }

    bool reap(int options) {
        int status = 0;
        const pid_t r = wait4(pid_, &status, options, &usage_);
        if (r == pid_) {
            exited_ = true;
            status_ = status;
            return true;
        }
        return false;
    }

    int master_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    bool eof_ = false;
    int status_ = -1;
    rusage usage_{};
    std::string output_;
    Clock::time_point started_;
    Clock::time_point last_byte_{};
    Clock::time_point last_send_mark_{};
    Clock::duration probe_delay_{};
    Clock::time_point reply_due_{};
    Clock::time_point probe_answered_{};
};

}  // namespace zol
