// The terminal backend's input side: the signals it answers and the keys it reads.
#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/terminal.h"
#include "platform/terminal_parts.h"

namespace vpc {

namespace terminal_parts {

volatile sig_atomic_t resize_requested = 0;
volatile sig_atomic_t hangup_requested = 0;

}  // namespace terminal_parts

using terminal_parts::hangup_requested;
using terminal_parts::resize_requested;

namespace {

int wake_pipe[2] = {-1, -1};

void on_signal(int signal_number) {
    const int saved = errno;
    if (signal_number == SIGWINCH) {
        resize_requested = 1;
    } else {
        hangup_requested = 1;
    }
    if (wake_pipe[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] ssize_t ignored = write(wake_pipe[1], &byte, 1);
    }
    errno = saved;
}

void drain_wake_pipe() {
    char bytes[64];
    while (wake_pipe[0] >= 0 && read(wake_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

}  // namespace

void terminal_parts::install_signals() {
    if (pipe(wake_pipe) == 0) {
        for (int fd : wake_pipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGWINCH, SIGHUP, SIGTERM, SIGINT, SIGQUIT}) {
        sigaction(s, &action, nullptr);
    }
    signal(SIGPIPE, SIG_IGN);
}

void TerminalBackend::take_resize() {
    resize_requested = 0;
    struct winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        // resize_term rather than resizeterm: the whole screen is redrawn next anyway.
        resize_term(size.ws_row, size.ws_col);
    }
    full_redraw_ = true;
    cursor_row_ = -1;
}

// Reads what the terminal has sent within the time; false on hang-up or a closed terminal.
bool TerminalBackend::read_input(Machine& machine, int timeout_ms) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
    const int ready = poll(fds, wake_pipe[0] >= 0 ? 2 : 1, timeout_ms);
    if (ready < 0 && errno != EINTR) {
        return false;
    }
    if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
        char bytes[256];
        const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
            return false;
        }
        if (n > 0) {
            for (std::uint16_t k : decoder_.feed(std::string_view(bytes, static_cast<size_t>(n)))) {
                machine.keys.push_back(k);
            }
        }
    } else if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        return false;
    }
    if (ready > 0 && wake_pipe[0] >= 0 && (fds[1].revents & POLLIN) != 0) {
        drain_wake_pipe();
    }
    return true;
}

bool TerminalBackend::wait_input(Machine& machine, int timeout_ms) {
    for (std::uint16_t k : early_keys_)
        machine.keys.push_back(k);
    early_keys_.clear();
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (hangup_requested) {
            return false;
        }
        if (resize_requested) {
            take_resize();
            present(machine);
        }
        int remaining = -1;
        if (timeout_ms >= 0) {
            const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - start)
                                   .count();
            remaining = static_cast<int>(timeout_ms > spent ? timeout_ms - spent : 0);
        }
        const std::size_t before = machine.keys.size();
        if (!read_input(machine, remaining)) {
            return false;
        }
        // Bytes of an escape sequence still missing: give them a moment, then take the Esc.
        while (decoder_.pending()) {
            if (!read_input(machine, esc_delay_ms())) {
                return false;
            }
            if (decoder_.pending()) {
                pollfd probe = {STDIN_FILENO, POLLIN, 0};
                if (poll(&probe, 1, 0) <= 0) {
                    for (std::uint16_t k : decoder_.flush())
                        machine.keys.push_back(k);
                }
            }
        }
        if (machine.keys.size() > before || remaining == 0) {
            return true;
        }
    }
}

}  // namespace vpc
