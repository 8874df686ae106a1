#include "platform/terminal.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/file_io.h"
#include "platform/kitty_encoder.h"
#include "platform/printer.h"
#include "platform/screen_dump.h"
#include "platform/terminal_signals.h"
#include "platform/terminfo.h"
#include "platform/vpc.h"

namespace vpc {

namespace {

// The one exit status the programs use for a display they cannot run on.
constexpr int unusable_terminal_status = 99;

// A terminal left in the C locale is almost always a UTF-8 one whose user never set LANG; a
// locale the user did choose is kept. Only the character set matters here, and loading just
// that category of the locale keeps start-up short.
void choose_locale() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    const bool utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    const bool user_chose = std::getenv("LC_ALL") || std::getenv("LC_CTYPE") || std::getenv("LANG");
    if (!utf8 && !user_chose) {
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
}

// What each byte 0x80-0xFF of the locale's single-byte character set is (0 where the locale
// says it is none, as the C locale does), so typed characters are read as the locale sends them.
std::array<char32_t, 128> upper_half_characters() {
    std::array<char32_t, 128> characters{};
    for (std::size_t k = 0; k < characters.size(); ++k) {
        const char byte = static_cast<char>(0x80 + k);
        std::mbstate_t state{};
        wchar_t wide = 0;
        if (std::mbrtowc(&wide, &byte, 1, &state) == 1) {
            characters[k] = static_cast<char32_t>(wide);
        }
    }
    return characters;
}

// Raw input: every byte as it comes, no echo, no signals from the keyboard (Ctrl-C and Ctrl-Z
// are read as keys and handled by the backend, so they reach only the program that reads).
termios raw_modes(termios modes) {
    modes.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT));
    modes.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | ISIG | IEXTEN));
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

// Ends the program, before anything was drawn, with one line saying why there is no display.
[[noreturn]] void refuse_terminal(const std::string& why) {
    std::fputs(("zolmath: " + why + "\n").c_str(), stderr);
    std::exit(unusable_terminal_status);
}

// The terminal the program was started on, or the end of the program with the reason it has none.
void find_terminal(TerminalDescription& description) {
    if (!isatty(STDIN_FILENO)) {
        refuse_terminal("standard input is not a terminal; start ZOL MATH in a terminal window");
    }
    if (!isatty(STDOUT_FILENO)) {
        refuse_terminal("standard output is not a terminal; start ZOL MATH in a terminal window");
    }
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') {
        refuse_terminal("this terminal cannot be used (is TERM set?)");
    }
    switch (load_terminal_description(STDOUT_FILENO, description)) {
        case TerminalFound::usable:
            return;
        case TerminalFound::unknown:
            refuse_terminal(std::string("terminfo does not know the terminal type TERM=") + term);
        case TerminalFound::cannot_move_cursor:
            break;
    }
    refuse_terminal(std::string("the terminal type TERM=") + term +
                    " cannot move the cursor, so it cannot be used");
}

}  // namespace

TerminalBackend::TerminalBackend() {
    choose_locale();
    TerminalDescription description;
    find_terminal(description);
    const char* codeset = nl_langinfo(CODESET);
    utf8_ = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    if (!utf8_) {
        decoder_.use_single_byte_charset(upper_half_characters());
    }
    colour_ = description.colours >= 8;
    sixteen_colours_ = description.colours >= 16;
    rows_ = description.rows > 0 ? description.rows : screen_rows;
    columns_ = description.columns > 0 ? description.columns : screen_columns;
    writer_.emplace(description.strings, colour_, sixteen_colours_, utf8_);
    have_saved_modes_ = tcgetattr(STDIN_FILENO, &saved_modes_) == 0;
    terminal_signals::install();
    terminal_signals::install_rescue();
    read_size();
    take_terminal();
}

TerminalBackend::~TerminalBackend() {
    give_back_terminal();
}

void TerminalBackend::send(const std::string& bytes) {
    if (!bytes.empty()) {
        write_all(STDOUT_FILENO, bytes);
    }
}

void TerminalBackend::read_size() {
    struct winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        rows_ = size.ws_row;
        columns_ = size.ws_col;
    }
}

void TerminalBackend::take_terminal() {
    if (active_) {
        return;
    }
    if (have_saved_modes_) {
        const termios modes = raw_modes(saved_modes_);
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    }
    send(writer_->strings().enter);
    writer_->forget();
    shown_mode_ = -1;
    active_ = true;
    const TerminalStrings& strings = writer_->strings();
    terminal_signals::arm_rescue(
        strings.rmacs + strings.sgr0 + strings.cursor_reset + strings.cnorm + strings.leave,
        saved_modes_);
}

void TerminalBackend::give_back_terminal() {
    if (!active_) {
        return;
    }
    // A reply still on its way would reach the shell or a child program.
    settle_probe();
    active_ = false;
    terminal_signals::disarm_rescue();
    if (shown_mode_ == 4 && way_ == GraphicsWay::kitty) {
        send(kitty_delete());  // kitty keeps images apart from the text
    }
    send(writer_->release() + writer_->strings().leave);
    if (have_saved_modes_) {
        tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_modes_);
    }
}

int TerminalBackend::start_mode() {
    if (too_small()) {
        return 1;  // not an 80-column text screen: the programs refuse to start on it
    }
    return colour_ ? 3 : 7;
}

void TerminalBackend::present(const Machine& machine) {
    if (!active_ || terminal_signals::hangup_requested || interrupted_) {
        return;
    }
    if (machine.mode != shown_mode_) {
        if (shown_mode_ == 4 && way_ == GraphicsWay::kitty) {
            send(kitty_delete());
        }
        writer_->forget();
        shown_picture_.clear();
        shown_mode_ = machine.mode;
    }
    if (too_small()) {
        draw_size_notice();
        return;
    }
    notice_shown_ = false;
    if (machine.mode == 4) {
        draw_picture(machine);
    } else {
        draw_text_screen(machine);
    }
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
    give_back_terminal();
    handed_over_ = true;
    terminal_signals::stop_by_default(true);
}

void TerminalBackend::resume(const Machine& machine) {
    terminal_signals::stop_by_default(false);
    handed_over_ = false;
    terminal_signals::stop_requested = 0;
    terminal_signals::continued = 0;
    read_size();
    take_terminal();
    present(machine);
}

namespace {

// A child's parent redraws the terminal after it, so only a screen the parent holds is left.
bool screen_left_behind(int status) {
    const char* hold = std::getenv(child_hold_variable);
    if (hold == nullptr) {
        return true;
    }
    for (const char* field = hold;;) {
        char* end = nullptr;
        const long held = std::strtol(field, &end, 10);
        if (end != field && held == (status & 0xFF)) {
            return true;
        }
        if (*end != ',') {
            return false;
        }
        field = end + 1;
    }
}

}  // namespace

void TerminalBackend::exit_program(const Machine& machine, int status) {
    present(machine);
    const bool had_terminal = active_ && !terminal_signals::hangup_requested && !interrupted_;
    const int rows = rows_;
    const int columns = columns_;
    give_back_terminal();
    if (had_terminal && screen_left_behind(status)) {
        // A program ending in mode 4 (a fatal error while a picture is shown) has its last
        // lines only as the teletype's text over the picture.
        send(machine.mode == 4
                 ? graphics_text_dump(machine, rows, utf8_)
                 : screen_dump(machine, rows, columns, colour_, sixteen_colours_, utf8_));
    }
    std::exit(status);
}

}  // namespace vpc
