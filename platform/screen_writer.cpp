#include "platform/screen_writer.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace vpc {

namespace {

// The foreground an erase leaves: light grey, as every cell after a reset.
constexpr int default_foreground = 7;

// Moves of at most this many cells may be made of single steps.
constexpr int most_single_steps = 4;

}  // namespace

bool ScreenWriter::Shown::operator==(const Shown& other) const {
    return size == other.size && bytes == other.bytes && line_drawing == other.line_drawing &&
           look.foreground == other.look.foreground && look.background == other.look.background &&
           look.bold == other.look.bold && look.blink == other.look.blink &&
           look.underline == other.look.underline && look.reverse == other.look.reverse;
}

ScreenWriter::ScreenWriter(TerminalStrings strings, bool colour, bool sixteen_colours, bool utf8)
    : strings_(std::move(strings)),
      colour_(colour),
      sixteen_(sixteen_colours),
      encoder_(utf8, strings_.acsc) {
    forget();
}

void ScreenWriter::forget() {
    for (Shown& cell : shown_) {
        cell.known = false;
    }
    last_known_ = false;
    look_known_ = false;
    row_ = -1;
    column_ = -1;
    cursor_shown_ = -1;
    needs_clear_ = true;
}

void ScreenWriter::forget_cursor() {
    row_ = -1;
    column_ = -1;
}

// A screen holds few different cells (its text's letters in a few colours), so how each looks
// is worked out once and then found again by the cell.
const ScreenWriter::Shown& ScreenWriter::shown_for(const ScreenCell& cell) const {
    const std::uint32_t mixed =
        (static_cast<std::uint32_t>(cell.glyph) * 31U + cell.attribute) * 2654435761U;
    RecentCell& slot = recent_cells_[mixed >> (32 - recent_cell_bits)];
    if (!slot.filled || !(slot.cell == cell)) {
        slot.cell = cell;
        slot.shown = work_out(cell);
        slot.filled = true;
    }
    return slot.shown;
}

// A blank shows its background and foreground (the colour a cursor over it takes); its bold
// and blinking cannot be seen, so they are left as they are, as is the line-drawing set.
ScreenWriter::Shown ScreenWriter::work_out(const ScreenCell& cell) const {
    Shown out;
    out.look = terminal_look(cell.attribute, colour_, sixteen_);
    const Glyph glyph = encoder_.encode(out.look.invisible ? U' ' : cell.glyph);
    out.size = static_cast<std::uint8_t>(std::min(glyph.bytes.size(), out.bytes.size()));
    std::copy_n(glyph.bytes.begin(), out.size, out.bytes.begin());
    out.line_drawing = glyph.line_drawing;
    out.one_cell = glyph.one_cell;
    out.known = true;
    out.look.invisible = false;
    if (out.text() == " " && !out.look.underline && !out.look.reverse) {
        out.blank = true;
        out.look.bold = false;
        out.look.blink = false;
        out.line_drawing = false;
    }
    return out;
}

// A colour's string is filled in once: terminals choose among their colour sequences with
// conditions, which only the terminfo library's slower interpreter fills in.
std::string ScreenWriter::colour_bytes(const std::string& capability, ColourStrings& known,
                                       int colour) const {
    if (colour < 0 || static_cast<std::size_t>(colour) >= known.size()) {
        return fill_capability(capability, colour);
    }
    auto& entry = known[static_cast<std::size_t>(colour)];
    if (!entry) {
        entry = fill_capability(capability, colour);
    }
    return *entry;
}

// Brings `now` (and the line-drawing state) to what the cell needs, giving the bytes for it.
std::string ScreenWriter::transition(const Shown& cell, TerminalLook& now, bool& known,
                                     bool& drawing_lines) const {
    std::string out;
    const TerminalLook& want = cell.look;
    const bool reset = !known || (now.underline && !want.underline) ||
                       (now.reverse && !want.reverse) ||
                       (!cell.blank && ((now.bold && !want.bold) || (now.blink && !want.blink)));
    if (reset) {
        out += strings_.sgr0;
        now = TerminalLook{};
        known = true;
        if (!strings_.rmacs.empty() && strings_.sgr0.find(strings_.rmacs) != std::string::npos) {
            drawing_lines = false;
        }
    }
    if (!cell.blank && want.bold && !now.bold)
        out += strings_.bold;
    if (!cell.blank && want.blink && !now.blink)
        out += strings_.blink;
    if (want.underline && !now.underline)
        out += strings_.smul;
    if (want.reverse && !now.reverse)
        out += strings_.rev;
    if (!cell.blank) {
        now.bold = want.bold;
        now.blink = want.blink;
    }
    now.underline = want.underline;
    now.reverse = want.reverse;
    if (colour_) {
        if (want.foreground != now.foreground)
            out += colour_bytes(strings_.setaf, foregrounds_, want.foreground);
        if (want.background != now.background)
            out += colour_bytes(strings_.setab, backgrounds_, want.background);
        now.foreground = want.foreground;
        now.background = want.background;
    }
    if (!cell.blank && cell.line_drawing != drawing_lines) {
        out += cell.line_drawing ? strings_.smacs : strings_.rmacs;
        drawing_lines = cell.line_drawing;
    }
    return out;
}

// What must be sent before the cell can be written; empty when the terminal is set for it.
std::string ScreenWriter::look_change(const Shown& cell) const {
    TerminalLook now = look_;
    bool known = look_known_;
    bool drawing_lines = line_drawing_;
    return transition(cell, now, known, drawing_lines);
}

void ScreenWriter::set_look(std::string& out, const Shown& cell) {
    out += transition(cell, look_, look_known_, line_drawing_);
}

// The shortest of the terminal's ways to move the cursor; empty when it is there already.
std::string ScreenWriter::movement(int row, int column) const {
    if (row_ == row && column_ == column) {
        return {};
    }
    std::string best = fill_capability(strings_.cup, row, column);
    if (row_ < 0) {
        return best;
    }
    const auto consider = [&best](std::string way) {
        if (!way.empty() && way.size() < best.size()) {
            best = std::move(way);
        }
    };
    if (row_ == row) {
        consider(fill_capability(strings_.hpa, column));
        const int steps = column - column_;
        const int distance = std::abs(steps);
        consider(fill_capability(steps < 0 ? strings_.cub : strings_.cuf, distance));
        const std::string& one = steps < 0 ? strings_.cub1 : strings_.cuf1;
        if (!one.empty() && distance <= most_single_steps) {
            std::string repeated;
            for (int k = 0; k < distance; ++k) {
                repeated += one;
            }
            consider(repeated);
        }
        if (column == 0) {
            consider(strings_.cr);
        }
    } else if (column_ == column) {
        consider(fill_capability(strings_.vpa, row));
    }
    return best;
}

void ScreenWriter::move_to(std::string& out, int row, int column) {
    out += movement(row, column);
    row_ = row;
    column_ = column;
}

void ScreenWriter::put(std::string& out, int row, int column, const Shown& cell) {
    move_to(out, row, column);
    set_look(out, cell);
    out += cell.text();
    shown_[static_cast<std::size_t>(row * screen_columns + column)] = cell;
    // After the last column the cursor waits to wrap, which terminals treat differently.
    if (!cell.one_cell || column + 1 >= screen_columns) {
        row_ = -1;
        column_ = -1;
    } else {
        column_ = column + 1;
    }
}

std::string ScreenWriter::clear(int background) {
    std::string out = strings_.sgr0;
    look_ = TerminalLook{};
    look_known_ = true;
    line_drawing_ = false;
    if (!strings_.rmacs.empty() && strings_.sgr0.find(strings_.rmacs) == std::string::npos) {
        out += strings_.rmacs;
    }
    if (colour_) {
        look_.background = pc_to_ansi_colour(background & 0x07);
        out += colour_bytes(strings_.setab, backgrounds_, look_.background);
    }
    out += strings_.clear;
    for (Shown& cell : shown_) {
        cell.known = false;
    }
    last_known_ = false;
    // Only a terminal that erases with the colour in force leaves blanks of that colour.
    if (!strings_.clear.empty() && (strings_.bce || !colour_)) {
        Shown blank;
        blank.bytes[0] = ' ';
        blank.size = 1;
        blank.blank = true;
        blank.known = true;
        blank.look.foreground = colour_ ? default_foreground : -1;
        blank.look.background = look_.background;
        shown_.fill(blank);
    }
    row_ = 0;
    column_ = 0;
    needs_clear_ = false;
    return out;
}

std::string ScreenWriter::update(const Screen& screen, CursorShape cursor, int cursor_row,
                                 int cursor_column) {
    std::string out;
    if (needs_clear_) {
        out += clear(0);
    }
    Row wanted;
    for (int row = 0; row < screen_rows; ++row) {
        const std::size_t start = static_cast<std::size_t>(row * screen_columns);
        // A row whose cells are those of the last screen is on the terminal already.
        const auto row_cells = screen.begin() + static_cast<std::ptrdiff_t>(start);
        if (last_known_ && std::equal(row_cells, row_cells + screen_columns,
                                      last_screen_.begin() + static_cast<std::ptrdiff_t>(start))) {
            continue;
        }
        for (int column = 0; column < screen_columns; ++column) {
            wanted[static_cast<std::size_t>(column)] =
                shown_for(screen[start + static_cast<std::size_t>(column)]);
        }
        const auto runs = blank_runs(row, wanted);
        for (int column = 0; column < screen_columns; ++column) {
            const Shown& want = wanted[static_cast<std::size_t>(column)];
            const Shown& now = shown_[start + static_cast<std::size_t>(column)];
            if (now.known && now == want) {
                continue;
            }
            if (row == screen_rows - 1 && column == screen_columns - 1 && strings_.am &&
                !strings_.xenl) {
                // Writing here would scroll the whole screen on this terminal.
                shown_[start + static_cast<std::size_t>(column)] = want;
                continue;
            }
            if (erase_rest(out, row, column, wanted, runs[static_cast<std::size_t>(column)])) {
                break;
            }
            // Cells between the cursor and this one that are already right may be cheaper to
            // write again than to move over.
            if (row_ == row && column_ >= 0 && column_ < column) {
                std::string again;
                for (int k = column_; k < column; ++k) {
                    const Shown& between = wanted[static_cast<std::size_t>(k)];
                    if (!between.one_cell || !look_change(between).empty()) {
                        again.clear();
                        break;
                    }
                    again += between.text();
                }
                if (!again.empty() && again.size() < movement(row, column).size()) {
                    out += again;
                    column_ = column;
                }
            }
            put(out, row, column, want);
        }
    }
    last_screen_ = screen;
    last_known_ = true;
    out += cursor_bytes(cursor);
    if (cursor != CursorShape::hidden) {
        move_to(out, cursor_row, cursor_column);
    }
    return out;
}

std::array<ScreenWriter::BlankRun, screen_columns> ScreenWriter::blank_runs(
    int row, const Row& wanted) const {
    std::array<BlankRun, screen_columns> runs{};
    const std::size_t start = static_cast<std::size_t>(row * screen_columns);
    for (int k = screen_columns - 1; k >= 0; --k) {
        const auto at = static_cast<std::size_t>(k);
        const Shown& want = wanted[at];
        const bool same_as_next =
            k == screen_columns - 1 ||
            (runs[at + 1].to_end && want.look.background == wanted[at + 1].look.background &&
             want.look.foreground == wanted[at + 1].look.foreground);
        if (!want.blank || !same_as_next) {
            continue;
        }
        const Shown& now = shown_[start + at];
        runs[at].to_end = true;
        runs[at].differing = (k == screen_columns - 1 ? 0 : runs[at + 1].differing) +
                             (now.known && now == want ? 0 : 1);
    }
    return runs;
}

// Erases from this cell to the end of the row when all of that is blank on one background and
// an erase costs less than writing the cells that differ.
bool ScreenWriter::erase_rest(std::string& out, int row, int column, const Row& wanted,
                              const BlankRun& run) {
    if (strings_.el.empty() || (colour_ && !strings_.bce)) {
        return false;
    }
    // An erased cell takes the terminal's default foreground.
    const Shown& first = wanted[static_cast<std::size_t>(column)];
    if (!run.to_end || (colour_ && first.look.foreground != default_foreground)) {
        return false;
    }
    const std::size_t cost = strings_.el.size() + look_change(first).size();
    if (static_cast<std::size_t>(run.differing) <= cost) {
        return false;
    }
    move_to(out, row, column);
    set_look(out, first);
    out += strings_.el;
    const std::size_t start = static_cast<std::size_t>(row * screen_columns);
    for (int k = column; k < screen_columns; ++k) {
        shown_[start + static_cast<std::size_t>(k)] = first;
    }
    return true;
}

std::string ScreenWriter::cursor_bytes(CursorShape cursor) {
    const int wanted = static_cast<int>(cursor);
    if (wanted == cursor_shown_) {
        return {};
    }
    cursor_shown_ = wanted;
    if (cursor == CursorShape::hidden) {
        return strings_.civis;
    }
    // DECSCUSR: 3 is a blinking underline, 1 a blinking block, as the PC's cursor blinks.
    std::string out = strings_.cnorm;
    if (!strings_.cursor_shape.empty()) {
        out += fill_capability(strings_.cursor_shape, cursor == CursorShape::underline ? 3 : 1);
        shape_set_ = true;
    }
    return out;
}

std::string ScreenWriter::release() {
    std::string out;
    if (line_drawing_ || !look_known_) {
        out += strings_.rmacs;
    }
    out += strings_.sgr0;
    if (shape_set_) {
        out += strings_.cursor_reset;
    }
    out += strings_.cnorm;
    look_known_ = false;
    line_drawing_ = false;
    cursor_shown_ = -1;
    return out;
}

}  // namespace vpc
