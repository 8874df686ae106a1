/*
 * Turns signals into flags that are read outside the handlers, and puts the terminal back when the
 * program dies. install sets up the first half: each handler raises a flag and writes a byte to a
 * pipe, whose read end a wait can watch and drain_wake empties. The second half holds the bytes
 * and modes given to arm_rescue. Whichever comes first of a fatal signal, std::terminate and a
 * normal exit uses them and disarms them, so the later ones do nothing.
 */
#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace vpc::terminal_signals {

volatile sig_atomic_t resize_requested = 0;
volatile sig_atomic_t hangup_requested = 0;
volatile sig_atomic_t stop_requested = 0;
volatile sig_atomic_t continued = 0;

namespace {

int wake_pipe[2] = {-1, -1};

void wake() {
    if (wake_pipe[1] >= 0) {
        const char byte = 0;
        // The pipe does not block, so when it is full this write fails instead of hanging the
        // handler, and the bytes already in it still end the wait.
        [[maybe_unused]] ssize_t ignored = write(wake_pipe[1], &byte, 1);
    }
}

void on_signal(int signal_number) {
    // The write may change errno under the code that was interrupted, so the old value is put
    // back.
    const int saved = errno;
    switch (signal_number) {
        case SIGWINCH:
            resize_requested = 1;
            break;
        case SIGTSTP:
            stop_requested = 1;
            break;
        case SIGCONT:
            continued = 1;
            break;
        default:
            hangup_requested = 1;
    }
    // The flag is set before the byte goes out, so a wait that wakes finds it.
    wake();
    errno = saved;
}

// The rescue is filled before it is armed and only read by the handlers.
constexpr std::size_t most_rescue_bytes = 256;
char rescue_bytes[most_rescue_bytes];
std::size_t rescue_length = 0;
termios rescue_modes{};
volatile sig_atomic_t rescue_armed = 0;

constexpr int fatal_signals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
// Shares its index with fatal_signals: SIGBUS is entry 2 in both.
struct sigaction previous_actions[sizeof fatal_signals / sizeof fatal_signals[0]];

void write_text(int fd, const char* text) {
    std::size_t length = 0;
    while (text[length] != '\0')
        ++length;
    while (length > 0) {
        const ssize_t n = write(fd, text, length);
        if (n <= 0)
            return;
        text += n;
        length -= static_cast<std::size_t>(n);
    }
}

// Safe inside a signal handler: a write and a tcsetattr.
bool rescue() {
    if (!rescue_armed) {
        return false;
    }
    // Disarmed before the work, so a fault in the lines below, or the exit hook later, cannot send
    // the bytes again.
    rescue_armed = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &rescue_modes);
    std::size_t done = 0;
    while (done < rescue_length) {
        const ssize_t n = write(STDOUT_FILENO, rescue_bytes + done, rescue_length - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

const char* signal_name(int signal_number) {
    switch (signal_number) {
        case SIGABRT:
            return "SIGABRT";
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        default:
            return "SIGILL";
    }
}

void on_fatal_signal(int signal_number) {
    if (rescue()) {
        write_text(STDERR_FILENO, "zolmath: the program stopped on an internal fault (");
        write_text(STDERR_FILENO, signal_name(signal_number));
        write_text(STDERR_FILENO, ")\n");
    }
    // The action there was before (the default, or a sanitizer's report) ends the program.
    for (std::size_t i = 0; i < sizeof fatal_signals / sizeof fatal_signals[0]; ++i) {
        if (fatal_signals[i] == signal_number) {
            sigaction(signal_number, &previous_actions[i], nullptr);
        }
    }
    // The signal is blocked while its own handler runs, so this one stays pending and meets the
    // restored action when the handler returns.
    raise(signal_number);
}

void on_terminate() {
    if (rescue()) {
        const char* what = "unknown";
        try {
            if (const std::exception_ptr error = std::current_exception()) {
                std::rethrow_exception(error);
            }
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        write_text(STDERR_FILENO, "zolmath: the program stopped on an internal error: ");
        write_text(STDERR_FILENO, what);
        write_text(STDERR_FILENO, "\n");
    }
    // This raises SIGABRT and so enters on_fatal_signal, where the rescue is already used up and
    // no second message appears.
    std::abort();
}

void rescue_at_exit() {
    rescue();
}

}  // namespace

int wake_descriptor() {
    return wake_pipe[0];
}

void drain_wake() {
    char bytes[64];
    // With 70 bytes waiting the reads give 64, then 6, then -1 from the empty non-blocking pipe,
    // which ends the loop.
    while (wake_pipe[0] >= 0 && read(wake_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

void install() {
    if (wake_pipe[0] < 0 && pipe(wake_pipe) == 0) {
        for (int fd : wake_pipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGWINCH, SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGTSTP, SIGCONT}) {
        sigaction(s, &action, nullptr);
    }
    signal(SIGPIPE, SIG_IGN);
}

void stop_by_default(bool by_default) {
    struct sigaction action {};
    action.sa_handler = by_default ? SIG_DFL : on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTSTP, &action, nullptr);
    if (by_default) {
        action.sa_handler = SIG_DFL;  // continuing: nothing to redraw until the child is done
    }
    sigaction(SIGCONT, &action, nullptr);
}

void arm_rescue(const std::string& bytes, const termios& modes) {
    // Disarmed during the copy, so a signal in the middle cannot send half-replaced bytes.
    rescue_armed = 0;
    rescue_length = bytes.size() < most_rescue_bytes ? bytes.size() : most_rescue_bytes;
    std::memcpy(rescue_bytes, bytes.data(), rescue_length);
    rescue_modes = modes;
    rescue_armed = 1;
}

void disarm_rescue() {
    rescue_armed = 0;
}

void install_rescue() {
    static bool installed = false;
    // A second pass would save on_fatal_signal as its own previous action, and raise would come
    // back to it.
    if (installed) {
        return;
    }
    installed = true;
    std::set_terminate(on_terminate);
    std::atexit(rescue_at_exit);
    struct sigaction action {};
    action.sa_handler = on_fatal_signal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < sizeof fatal_signals / sizeof fatal_signals[0]; ++i) {
        sigaction(fatal_signals[i], &action, &previous_actions[i]);
    }
}

}  // namespace vpc::terminal_signals
