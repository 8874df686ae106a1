#include "platform/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/colours.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/printer.h"
#include "platform/screen_dump.h"

namespace vpc {

namespace {

// An Esc key is told from the start of an escape sequence by waiting this long for more bytes.
constexpr int escape_delay_ms = 25;

volatile sig_atomic_t resize_requested = 0;
volatile sig_atomic_t hangup_requested = 0;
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

void install_signals() {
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

void drain_wake_pipe() {
    char bytes[64];
    while (wake_pipe[0] >= 0 && read(wake_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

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

// The ANSI number of the PC colour, and its curses attributes where only eight colours exist.
short pair_for(bool sixteen, int foreground, int background) {
    return static_cast<short>(sixteen ? 1 + background * 16 + foreground
                                      : 1 + background * 8 + (foreground & 7));
}

// A terminfo string, or null where the terminal lacks it or it asks for padding, which the
// backend's own writes do not send.
const char* capability(const char* name) {
    const char* text = tigetstr(name);
    if (text == nullptr || text == reinterpret_cast<const char*>(-1) ||
        std::strstr(text, "$<") != nullptr) {
        return nullptr;
    }
    return text;
}

// A parameterised terminfo string filled in; empty when there is none.
template <typename... Numbers>
std::string filled(const char* text, Numbers... numbers) {
    if (text == nullptr) {
        return {};
    }
    const char* result = tiparm(text, numbers...);
    return result == nullptr ? std::string() : std::string(result);
}

}  // namespace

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
    install_signals();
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

bool TerminalBackend::graphics_available() {
    if (!probed_) {
        probed_ = true;
        const char* forced = std::getenv("ZOL_GRAPHICS");
        const char* term = std::getenv("TERM");
        const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
        ProbeReplies replies;
        if (colour_ && (forced == nullptr || *forced == '\0')) {
            const bool console = term != nullptr && std::strncmp(term, "linux", 5) == 0;
            replies = probe_terminal(STDIN_FILENO, STDOUT_FILENO, !console, 250);
            for (std::uint16_t k : decoder_.feed(replies.rest))
                early_keys_.push_back(k);
        }
        way_ = choose_graphics_way(forced, colour_, utf8, replies);
    }
    return way_ != GraphicsWay::none;
}

void TerminalBackend::draw_glyph(int row, int column, char32_t glyph, int foreground,
                                 int background) {
    wchar_t text[2] = {static_cast<wchar_t>(glyph), L'\0'};
    attr_t attrs = A_NORMAL;
    if (!sixteen_colours_ && (foreground & 8) != 0)
        attrs |= A_BOLD;
    cchar_t cell;
    setcchar(&cell, text, attrs, pair_for(sixteen_colours_, foreground, background & 7), nullptr);
    mvadd_wch(row, column, &cell);
}

// The picture as large as whole multiples of its pixels fit the 80 x 25 cells, so it stays crisp.
int TerminalBackend::picture_scale() const {
    struct winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_xpixel == 0 || size.ws_col == 0) {
        return 1;
    }
    const int cell_width = size.ws_xpixel / size.ws_col;
    const int cell_height = size.ws_ypixel / std::max<int>(size.ws_row, 1);
    return std::max(1, std::min(80 * cell_width / 320, 25 * cell_height / 200));
}

void TerminalBackend::draw_picture(const Machine& machine) {
    std::vector<std::uint8_t> snapshot(machine.cga_buffer(), machine.cga_buffer() + 0x4000);
    snapshot.insert(snapshot.end(), machine.graphics_text.begin(), machine.graphics_text.end());
    snapshot.push_back(static_cast<std::uint8_t>(machine.background));
    if (!full_redraw_ && snapshot == shown_picture_) {
        return;
    }
    shown_picture_ = std::move(snapshot);
    show_cursor(false);
    cursor_row_ = -1;
    if (way_ == GraphicsWay::symbols) {
        const auto cells = mode4_symbols(machine);
        for (int row = 0; row < 25 && row < LINES; ++row) {
            for (int column = 0; column < 80 && column < COLS; ++column) {
                const SymbolCell& cell = cells[static_cast<std::size_t>(row * 80 + column)];
                draw_glyph(row, column, cell.glyph, cell.foreground, cell.background);
            }
        }
        refresh();
        return;
    }
    // Pixels go to the terminal beside curses, over a screen curses has just blanked.
    erase();
    refresh();
    const int scale = picture_scale();
    const auto indices = mode4_indices(machine, scale);
    const auto colours = mode4_pc_colours(machine.background);
    const std::string image = way_ == GraphicsWay::kitty
                                  ? kitty_image(indices, 320 * scale, 200 * scale, colours)
                                  : sixel_image(indices, 320 * scale, 200 * scale, colours);
    std::fputs("\x1b[H", stdout);
    std::fwrite(image.data(), 1, image.size(), stdout);
    std::fflush(stdout);
}

void TerminalBackend::draw_cell(int row, int column, std::uint8_t c, std::uint8_t attribute) {
    wchar_t glyph[2] = {static_cast<wchar_t>(cp437_to_unicode(c)), L'\0'};
    attr_t attrs = A_NORMAL;
    short pair = 0;
    if (colour_) {
        const int foreground = attribute & 0x0F;
        const int background = (attribute >> 4) & 0x07;
        // Light grey on black, most of every screen, is curses' own pair 0: curses puts the
        // terminal back to pair 0 after every update, which then costs no colour change.
        pair = foreground == 7 && background == 0
                   ? 0
                   : pair_for(sixteen_colours_, foreground, background);
        if (!sixteen_colours_ && (foreground & 8) != 0) {
            attrs |= A_BOLD;
        }
        if ((attribute & 0x80) != 0) {
            attrs |= A_BLINK;
        }
    } else {
        const MonoLook look = mono_look(attribute);
        if (look.invisible) {
            glyph[0] = L' ';
        }
        if (look.reverse)
            attrs |= A_REVERSE;
        if (look.underline)
            attrs |= A_UNDERLINE;
        if (look.bright)
            attrs |= A_BOLD;
    }
    cchar_t cell;
    setcchar(&cell, glyph, attrs, pair, nullptr);
    mvadd_wch(row, column, &cell);
}

void TerminalBackend::draw_text_screen(const Machine& machine) {
    const std::uint8_t* page = machine.text_page();
    for (int row = 0; row < 25 && row < LINES; ++row) {
        for (int column = 0; column < 80 && column < COLS; ++column) {
            const int i = (row * 80 + column) * 2;
            if (!full_redraw_ && shown_[i] == page[i] && shown_[i + 1] == page[i + 1]) {
                continue;
            }
            shown_[i] = page[i];
            shown_[i + 1] = page[i + 1];
            draw_cell(row, column, page[i], page[i + 1]);
            if (!full_redraw_) {
                changes_.push_back({row, column, page[i], page[i + 1]});
            }
        }
    }
}

void TerminalBackend::present(const Machine& machine) {
    if (!active_ || hangup_requested) {
        return;
    }
    if (machine.mode != shown_mode_) {
        if (shown_mode_ == 4 && way_ == GraphicsWay::kitty) {
            std::fputs("\x1b_Ga=d\x1b\\", stdout);  // kitty keeps images apart from the text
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

// Returns true when the cursor's visibility changed, which curses sends at once.
bool TerminalBackend::show_cursor(bool shown) {
    const int visibility = shown ? 1 : 0;
    if (visibility == cursor_visibility_) {
        return false;
    }
    curs_set(visibility);
    cursor_visibility_ = visibility;
    return true;
}

// The glyph and ANSI colours of a cell that is plain coloured text, the only kind the backend's
// own updates draw; false for blinking cells and for bright ones that need bold.
bool TerminalBackend::cell_look(const Change& change, std::string& glyph, int& foreground,
                                int& background) const {
    const int pc_foreground = change.attribute & 0x0F;
    const int pc_background = (change.attribute >> 4) & 0x07;
    if ((change.attribute & 0x80) != 0 || (!sixteen_colours_ && (pc_foreground & 8) != 0)) {
        return false;
    }
    const auto wide = static_cast<wchar_t>(cp437_to_unicode(change.c));
    if (wcwidth(wide) != 1) {
        return false;
    }
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const std::size_t length = std::wcrtomb(bytes, wide, &state);
    if (length == static_cast<std::size_t>(-1)) {
        return false;
    }
    glyph.assign(bytes, length);
    if (pc_foreground == 7 && pc_background == 0) {
        foreground = normal_foreground_;  // drawn as curses' pair 0
        background = normal_background_;
    } else {
        foreground = pc_to_ansi_colour(pc_foreground);
        background = pc_to_ansi_colour(pc_background);
    }
    return true;
}

// The shortest of the terminal's ways to move the cursor; empty when it is there already.
std::string TerminalBackend::cursor_move(int from_row, int from_column, int row, int column) const {
    if (from_row == row && from_column == column) {
        return {};
    }
    std::string best = filled(caps_.address, row, column);
    const auto consider = [&best](std::string way) {
        if (!way.empty() && way.size() < best.size()) {
            best = std::move(way);
        }
    };
    if (from_row == row) {
        consider(filled(caps_.column, column));
        const int steps = column - from_column;
        const char* one = steps < 0 ? caps_.left : caps_.right;
        consider(filled(steps < 0 ? caps_.lefts : caps_.rights, steps < 0 ? -steps : steps));
        if (one != nullptr && std::abs(steps) <= 4) {
            std::string repeated;
            for (int k = 0; k < std::abs(steps); ++k) {
                repeated += one;
            }
            consider(repeated);
        }
    } else if (from_column == column) {
        consider(filled(caps_.row, row));
    }
    return best;
}

// A handful of changed cells, written here rather than by curses: every update of curses ends
// by putting the terminal back to its pair 0 with sgr0, op and both colours (about 24 bytes),
// where this sends only the colour that changes, and changes it back. Curses then makes the
// same update into /dev/null, so that its picture of the screen (curscr and newscr), of the
// cursor and of the attributes is just what it would be had it sent the update itself, and its
// next update starts from the truth.
bool TerminalBackend::write_small_update() {
    // Beyond this the reset is a small part of an update, and curses' optimiser, with its line
    // clears and runs of cells, does better.
    constexpr std::size_t most_cells = 32;
    if (!small_updates_ || cursor_row_ < 0 || changes_.size() > most_cells) {
        return false;
    }
    std::string bytes;
    int row = cursor_row_;
    int column = cursor_column_;
    int foreground = normal_foreground_;
    int background = normal_background_;
    std::string glyph;
    for (const Change& change : changes_) {
        int cell_foreground = 0;
        int cell_background = 0;
        // A cell in the last column would leave the cursor waiting to wrap, which terminals
        // treat differently; curses knows how each one does.
        if (change.row >= LINES || change.column >= COLS - 1 ||
            !cell_look(change, glyph, cell_foreground, cell_background)) {
            return false;
        }
        const std::string way = cursor_move(row, column, change.row, change.column);
        if (way.empty() && (row != change.row || column != change.column)) {
            return false;
        }
        bytes += way;
        // Only colours are ever set here, and ANSI terminals move the cursor over cells without
        // touching them whatever the colours.
        if (cell_foreground != foreground) {
            bytes += filled(caps_.foreground, cell_foreground);
            foreground = cell_foreground;
        }
        if (cell_background != background) {
            bytes += filled(caps_.background, cell_background);
            background = cell_background;
        }
        bytes += glyph;
        row = change.row;
        column = change.column + 1;
    }
    if (foreground != normal_foreground_) {
        bytes += filled(caps_.foreground, normal_foreground_);
    }
    if (background != normal_background_) {
        bytes += filled(caps_.background, normal_background_);
    }
    int end_row = 0;
    int end_column = 0;
    getyx(stdscr, end_row, end_column);
    const std::string way = cursor_move(row, column, end_row, end_column);
    if (way.empty() && (row != end_row || column != end_column)) {
        return false;
    }
    bytes += way;
    if (bytes.empty()) {
        return true;  // nothing changed, and curses would send nothing either
    }

    std::fflush(stdout);
    const int terminal = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (terminal < 0) {
        return false;
    }
    if (dup2(null_fd_, STDOUT_FILENO) < 0) {
        close(terminal);
        return false;
    }
    const bool sent = write_all(terminal, bytes);
    refresh();
    dup2(terminal, STDOUT_FILENO);
    close(terminal);
    cursor_row_ = end_row;
    cursor_column_ = end_column;
    if (!sent) {
        full_redraw_ = true;  // what reached the terminal is not known: paint it all next time
    }
    return true;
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
            if (!read_input(machine, escape_delay_ms)) {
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
