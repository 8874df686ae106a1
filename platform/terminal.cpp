#include "platform/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/colours.h"
#include "platform/kitty_encoder.h"
#include "platform/printer.h"
#include "platform/screen_dump.h"
#include "platform/terminal_parts.h"

namespace vpc {

namespace {

// A terminal left in the C locale is almost always a UTF-8 one whose user never set LANG; a
// locale the user did choose is kept.
void choose_locale() {
    std::setlocale(LC_ALL, "");
    const char* codeset = nl_langinfo(CODESET);
    const bool utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    const bool user_chose = std::getenv("LC_ALL") || std::getenv("LC_CTYPE") || std::getenv("LANG");
    if (!utf8 && !user_chose) {
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
}

}  // namespace

namespace terminal_parts {

short pair_for(bool sixteen, int foreground, int background) {
    return static_cast<short>(sixteen ? 1 + background * 16 + foreground
                                      : 1 + background * 8 + (foreground & 7));
}

const char* capability(const char* name) {
    const char* text = tigetstr(name);
    if (text == nullptr || text == reinterpret_cast<const char*>(-1) ||
        std::strstr(text, "$<") != nullptr) {
        return nullptr;
    }
    return text;
}

namespace {

template <typename... Numbers>
std::string filled_with(const char* text, Numbers... numbers) {
    if (text == nullptr) {
        return {};
    }
    const char* result = tiparm(text, numbers...);
    return result == nullptr ? std::string() : std::string(result);
}

}  // namespace

std::string filled(const char* text, int first) {
    return filled_with(text, first);
}
std::string filled(const char* text, int first, int second) {
    return filled_with(text, first, second);
}

}  // namespace terminal_parts

using terminal_parts::capability;
using terminal_parts::hangup_requested;
using terminal_parts::pair_for;

TerminalBackend::TerminalBackend() {
    choose_locale();
    if (newterm(nullptr, stdout, stdin) == nullptr) {
        std::fputs("zolmath: this terminal cannot be used (is TERM set?)\n", stderr);
        std::exit(99);
    }
    active_ = true;
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);
    colour_ = has_colors();
    if (colour_) {
        start_color();
        sixteen_colours_ = COLORS >= 16 && COLOR_PAIRS >= 129;
        const int foregrounds = sixteen_colours_ ? 16 : 8;
        for (int background = 0; background < 8; ++background) {
            for (int foreground = 0; foreground < foregrounds; ++foreground) {
                init_pair(pair_for(sixteen_colours_, foreground, background),
                          static_cast<short>(pc_to_ansi_colour(foreground)),
                          static_cast<short>(pc_to_ansi_colour(background)));
            }
        }
    }
    // Curses would stop an update half way when keys are waiting, leaving its picture of the
    // screen behind what the backend's own small updates have already sent.
    typeahead(-1);
    caps_.address = capability("cup");
    caps_.column = capability("hpa");
    caps_.row = capability("vpa");
    caps_.left = capability("cub1");
    caps_.right = capability("cuf1");
    caps_.lefts = capability("cub");
    caps_.rights = capability("cuf");
    caps_.foreground = capability("setaf");
    caps_.background = capability("setab");
    if (colour_) {
        short foreground = 7;
        short background = 0;
        if (pair_content(0, &foreground, &background) == OK) {
            normal_foreground_ = foreground;
            normal_background_ = background;
        }
    }
    null_fd_ = open("/dev/null", O_WRONLY | O_CLOEXEC);
    small_updates_ = colour_ && null_fd_ >= 0 && caps_.address != nullptr &&
                     caps_.foreground != nullptr && caps_.background != nullptr;
    terminal_parts::install_signals();
    clearok(curscr, TRUE);
}

TerminalBackend::~TerminalBackend() {
    shut_down();
}

void TerminalBackend::shut_down() {
    if (active_) {
        endwin();
        std::fflush(stdout);
        active_ = false;
    }
    if (null_fd_ >= 0) {
        close(null_fd_);
        null_fd_ = -1;
        small_updates_ = false;
    }
}

int TerminalBackend::start_mode() {
    if (LINES < 25 || COLS < 80) {
        return 1;  // not an 80-column text screen: the programs refuse to start on it
    }
    return colour_ ? 3 : 7;
}

void TerminalBackend::present(const Machine& machine) {
    if (!active_ || hangup_requested) {
        return;
    }
    if (machine.mode != shown_mode_) {
        if (shown_mode_ == 4 && way_ == GraphicsWay::kitty) {
            std::fputs(kitty_delete().c_str(), stdout);  // kitty keeps images apart from the text
            std::fflush(stdout);
        }
        full_redraw_ = true;
        shown_mode_ = machine.mode;
    }
    if (full_redraw_) {
        clearok(curscr, TRUE);
    }
    if (machine.mode == 4) {
        draw_picture(machine);
        full_redraw_ = false;
        return;
    }
    changes_.clear();
    draw_text_screen(machine);
    const bool whole_screen = full_redraw_;
    full_redraw_ = false;
    const bool cursor_shown =
        machine.cursor_shown() && machine.cursor_row < LINES && machine.cursor_column < COLS;
    const bool cursor_changed = show_cursor(cursor_shown);
    if (cursor_shown) {
        move(machine.cursor_row, machine.cursor_column);
    }
    if (!whole_screen && !cursor_changed && write_small_update()) {
        return;
    }
    refresh();
    // Curses ends every update with the cursor where stdscr's is.
    getyx(stdscr, cursor_row_, cursor_column_);
}

std::int64_t TerminalBackend::clock_milliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The printer port is the print spooler or the file named by ZOL_PRINTER (printer.cpp).
std::uint8_t TerminalBackend::printer_status() {
    return printer_port_status();
}

bool TerminalBackend::printer_write(std::string_view bytes) {
    return printer_port_write(bytes);
}

void TerminalBackend::suspend() {
    if (active_) {
        endwin();
        std::fflush(stdout);
    }
    cursor_row_ = -1;
}

void TerminalBackend::resume(const Machine& machine) {
    full_redraw_ = true;
    present(machine);
}

void TerminalBackend::exit_program(const Machine& machine, int status) {
    present(machine);
    const int rows = LINES;
    const int columns = COLS;
    const bool had_terminal = active_ && !hangup_requested;
    shut_down();
    if (had_terminal && machine.mode != 4) {
        const std::string dump = screen_dump(machine, rows, columns, colour_, sixteen_colours_);
        std::fwrite(dump.data(), 1, dump.size(), stdout);
        std::fflush(stdout);
    }
    std::exit(status);
}

}  // namespace vpc
