// Holding a child program's last screen: with the terminal given back, it shows what the child
// left there, and one key from the student lets the program take the display back.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "platform/keys.h"
#include "platform/terminal.h"
#include "platform/terminal_signals.h"

namespace vpc {

namespace {

// How often the wait looks at the hang-up flag; the signal also cuts a poll short.
constexpr int hangup_check_ms = 200;

constexpr const char* clear_normal_screen = "\x1b[0m\x1b[H\x1b[2J";

bool byte_within(int timeout_ms) {
    pollfd input = {STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, timeout_ms) > 0 && (input.revents & POLLIN) != 0;
}

// The rest of an escape sequence (an F-key, an arrow) belongs to the same key press.
void drop_rest_of_key() {
    char bytes[256];
    while (byte_within(esc_delay_ms()) && read(STDIN_FILENO, bytes, sizeof bytes) > 0) {
    }
}

}  // namespace

void TerminalBackend::hold_child_screen() {
    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) != 0) {
        return;  // no terminal to read a key from
    }
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    // Keys typed while the child was ending were meant for it, not for this message.
    tcflush(STDIN_FILENO, TCIFLUSH);
    while (!terminal_signals::hangup_requested) {
        pollfd input = {STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&input, 1, hangup_check_ms);
        if (ready > 0 && (input.revents & POLLIN) != 0) {
            char byte = 0;
            if (read(STDIN_FILENO, &byte, 1) <= 0) {
                break;
            }
            drop_rest_of_key();
            break;
        }
        if (ready > 0) {
            break;  // the terminal is gone: the next wait finds the hang-up
        }
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    // The lines were read: the normal screen is left clean for whatever follows the program.
    send(clear_normal_screen);
}

}  // namespace vpc
