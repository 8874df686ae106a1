// The terminal backend's text output: the cells of the text screen, the cursor, and the
// backend's own small updates.
#include <curses.h>
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "platform/colours.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/terminal.h"
#include "platform/terminal_parts.h"

namespace vpc {

using terminal_parts::filled;
using terminal_parts::pair_for;

void TerminalBackend::draw_cell(int row, int column, std::uint8_t c, std::uint8_t attribute) {
    wchar_t glyph[2] = {static_cast<wchar_t>(cp437_to_unicode(c)), L'\0'};
    const TerminalLook look = terminal_look(attribute, colour_, sixteen_colours_);
    attr_t attrs = A_NORMAL;
    short pair = 0;
    // Light grey on black, most of every screen, is curses' own pair 0: curses puts the terminal
    // back to pair 0 after every update, which then costs no colour change.
    if (colour_ && (attribute & 0x7F) != 0x07) {
        pair = pair_for(sixteen_colours_, attribute & 0x0F, (attribute >> 4) & 0x07);
    }
    if (look.invisible)
        glyph[0] = L' ';
    if (look.bold)
        attrs |= A_BOLD;
    if (look.blink)
        attrs |= A_BLINK;
    if (look.reverse)
        attrs |= A_REVERSE;
    if (look.underline)
        attrs |= A_UNDERLINE;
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
// own updates draw; false for cells that need bold or blinking.
bool TerminalBackend::plain_cell(const Change& change, std::string& glyph, int& foreground,
                                 int& background) const {
    const TerminalLook look = terminal_look(change.attribute, colour_, sixteen_colours_);
    if (look.bold || look.blink) {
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
    if ((change.attribute & 0x7F) == 0x07) {
        foreground = normal_foreground_;  // drawn as curses' pair 0
        background = normal_background_;
    } else {
        foreground = look.foreground;
        background = look.background;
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
            !plain_cell(change, glyph, cell_foreground, cell_background)) {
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

}  // namespace vpc
