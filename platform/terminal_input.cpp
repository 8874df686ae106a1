// The terminal backend's input side: the keys it reads, the Esc wait, resizes, Ctrl-C and
// Ctrl-Z.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/terminal.h"
#include "platform/terminal_signals.h"

namespace vpc {

void TerminalBackend::take_resize() {
    terminal_signals::resize_requested = 0;
    read_size();
    writer_->forget();
    shown_picture_.clear();
    notice_shown_ = false;
}

// Ctrl-Z: the terminal is given back and the whole job stops, as the shell expects of any
// terminal program; `fg` continues it here, and everything is drawn again.
void TerminalBackend::stop_for_shell(const Machine& machine) {
    terminal_signals::stop_requested = 0;
    give_back_terminal();
    terminal_signals::stop_by_default(true);
    kill(0, SIGTSTP);
    terminal_signals::stop_by_default(false);
    terminal_signals::continued = 0;
    read_size();
    take_terminal();
    present(machine);
}

// Keys the backend itself answers never reach the program: Ctrl-C ends it as a hang-up does,
// Ctrl-Z stops it; and no key counts while the window is too small to show the screen.
void TerminalBackend::take_keys(Machine& machine, const std::vector<std::uint16_t>& keys) {
    for (std::uint16_t k : keys) {
        if (k == ascii_key(0x03)) {
            interrupted_ = true;
        } else if (k == ascii_key(0x1A)) {
            stop_requested_ = true;
        } else if (!too_small()) {
            machine.keys.push_back(k);
        }
    }
}

// Reads what the terminal has sent within the time; false on hang-up or a closed terminal.
bool TerminalBackend::read_input(Machine& machine, int timeout_ms) {
    const int wake = terminal_signals::wake_descriptor();
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake, POLLIN, 0}};
    // The probe's wait ends within this one, so keys typed meanwhile are not held past it.
    if (probe_.active() && (timeout_ms < 0 || timeout_ms > probe_.left_ms())) {
        timeout_ms = probe_.left_ms();
    }
    const int ready = poll(fds, wake >= 0 ? 2 : 1, timeout_ms);
    if (ready < 0 && errno != EINTR) {
        return false;
    }
    if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
        char bytes[256];
        const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
            return false;
        }
        const std::string_view input(bytes, n > 0 ? static_cast<size_t>(n) : 0);
        if (probe_.active()) {
            if (probe_.take(input)) {
                take_probe_replies();
            }
        } else {
            take_keys(machine, decoder_.feed(input));
        }
    } else if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        return false;
    }
    if (ready > 0 && wake >= 0 && (fds[1].revents & POLLIN) != 0) {
        terminal_signals::drain_wake();
    }
    if (probe_.active() && probe_.left_ms() == 0) {
        take_probe_replies();
    }
    take_early_keys(machine);
    return true;
}

void TerminalBackend::take_early_keys(Machine& machine) {
    take_keys(machine, early_keys_);
    early_keys_.clear();
}

bool TerminalBackend::wait_input(Machine& machine, int timeout_ms) {
    take_early_keys(machine);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (terminal_signals::hangup_requested || interrupted_) {
            return false;
        }
        if (stop_requested_ || terminal_signals::stop_requested) {
            stop_requested_ = false;
            stop_for_shell(machine);
        }
        if (terminal_signals::continued) {
            // Continued after a stop from outside: the terminal may show anything now.
            terminal_signals::continued = 0;
            give_back_terminal();
            take_terminal();
            present(machine);
        }
        if (terminal_signals::resize_requested) {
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
                    take_keys(machine, decoder_.flush());
                }
            }
        }
        if (interrupted_) {
            return false;
        }
        if (stop_requested_) {
            continue;  // stopped at the top of the loop, then the wait goes on
        }
        if (machine.keys.size() > before || remaining == 0) {
            return true;
        }
    }
}

}  // namespace vpc
