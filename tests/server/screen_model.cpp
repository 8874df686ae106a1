/*
 * Plays the bytes a program writes to its terminal onto a grid of 25 rows by 80 columns, so that a
 * test can read the text back. feed() splits the bytes into characters, which put() draws at the
 * cursor, and escape sequences, of which control_sequence() acts on those that move, erase or
 * repeat. Anything cut off at the end of one message waits in partial_ and is read again from its
 * first byte with the next. The cursor is kept from 0, while sequences count from 1. row() and
 * words() only read the grid, so they can be called between any two messages.
 */
#include "tests/server/screen_model.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace {

constexpr int rows = 25;
constexpr int columns = 80;

// Splits at each ';' and gives 0 for a parameter that is empty or no number: "5;;7" gives 5, 0, 7.
// Even empty text gives one 0, so the result always has a first element.
std::vector<int> numbers(std::string_view parameters) {
    std::vector<int> out;
    std::size_t start = 0;
    while (start <= parameters.size()) {
        const std::size_t end = std::min(parameters.find(';', start), parameters.size());
        int value = 0;
        std::from_chars(parameters.data() + start, parameters.data() + end, value);
        out.push_back(value);
        start = end + 1;
    }
    return out;
}

// A cursor move or repeat takes a missing or zero parameter as 1.
int at_least_one(const std::vector<int>& values, std::size_t index) {
    return index < values.size() && values[index] > 0 ? values[index] : 1;
}

}  // namespace

// Blanks the columns from `from` up to but not including `to`, cut to the grid's width. The row
// isn't checked, so callers pass one already in range.
void ScreenModel::erase(int row, int from, int to) {
    for (int c = std::max(from, 0); c < std::min(to, columns); ++c)
        cells_[row][c] = " ";
}

// After the last column column_ rests at 80, and only the next glyph wraps, so a full row alone
// doesn't move the cursor down. On the bottom row nothing scrolls: the wrapped glyph overwrites
// that row from its start.
void ScreenModel::put(std::string glyph) {
    if (column_ >= columns) {
        column_ = 0;
        row_ = std::min(row_ + 1, rows - 1);
    }
    cells_[row_][column_++] = glyph;
    last_glyph_ = std::move(glyph);
}

void ScreenModel::control_sequence(char final, std::string_view parameters) {
    if (!parameters.empty() && (parameters[0] == '?' || parameters[0] == '>'))
        return;  // modes and reports
    const std::vector<int> n = numbers(parameters);
    const int first = at_least_one(n, 0);
    switch (final) {
        case 'H':
        case 'f':
            // "25;80H" goes to row 24, column 79, and a bare "H" to the top left corner.
            row_ = std::clamp(at_least_one(n, 0) - 1, 0, rows - 1);
            column_ = std::clamp(at_least_one(n, 1) - 1, 0, columns - 1);
            break;
        case 'A':
            row_ = std::max(row_ - first, 0);
            break;
        case 'B':
            row_ = std::min(row_ + first, rows - 1);
            break;
        case 'C':
            column_ = std::min(column_ + first, columns - 1);
            break;
        case 'D':
            column_ = std::max(column_ - first, 0);
            break;
        case 'G':
            column_ = std::clamp(first - 1, 0, columns - 1);
            break;
        case 'd':
            row_ = std::clamp(first - 1, 0, rows - 1);
            break;
        case 'X':
            erase(row_, column_, column_ + first);
            break;
        case 'b':
            // put() takes its glyph by value, so it can store last_glyph_ anew while drawing it.
            // Repeats wrap as typed text does.
            for (int i = 0; i < first; ++i)
                put(last_glyph_);
            break;
        case 'K': {
            const int mode = n.empty() ? 0 : n[0];
            // With the cursor in column 10, mode 0 clears 10 to 79, mode 1 clears 0 to 10 with the
            // cursor's own cell, and mode 2 clears the row.
            erase(row_, mode == 0 ? column_ : 0, mode == 1 ? column_ + 1 : columns);
            break;
        }
        case 'J': {
            const int mode = n.empty() ? 0 : n[0];
            // Whole rows go first; in modes 0 and 1 the cursor's own row is cleared only in part,
            // below.
            for (int r = 0; r < rows; ++r) {
                if ((mode == 0 && r > row_) || (mode == 1 && r < row_) || mode >= 2)
                    erase(r, 0, columns);
            }
            if (mode == 0)
                erase(row_, column_, columns);
            if (mode == 1)
                erase(row_, 0, column_ + 1);
            break;
        }
        default:
            break;  // colours, scrolling regions and the rest change no text
    }
}

void ScreenModel::feed(std::string_view more) {
    std::string bytes = partial_ + std::string(more);
    partial_.clear();
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        const std::size_t start = i;
        if (c == 0x1b) {
            if (i + 1 >= bytes.size()) {
                partial_ = bytes.substr(start);
                return;
            }
            const char kind = bytes[i + 1];
            if (kind == '[') {
                std::size_t end = i + 2;
                // The first byte from 0x40 to 0x7e ends the sequence: "ESC [ 5;10H" gives H with
                // the parameters "5;10".
                while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e))
                    ++end;
                if (end >= bytes.size()) {
                    partial_ = bytes.substr(start);
                    return;
                }
                control_sequence(bytes[end], std::string_view(bytes).substr(i + 2, end - i - 2));
                i = end + 1;
            } else if (kind == ']' || kind == 'P' || kind == '_') {
                // A title or a picture, up to BEL or ESC backslash.
                std::size_t end = i + 2;
                // An ESC that is the last byte so far doesn't end the string, since its backslash
                // may come in the next message; the whole string is then held back.
                while (end < bytes.size() && bytes[end] != '\x07' &&
                       !(bytes[end] == '\x1b' && end + 1 < bytes.size() && bytes[end + 1] == '\\'))
                    ++end;
                if (end >= bytes.size() || (bytes[end] == '\x1b' && end + 1 >= bytes.size())) {
                    partial_ = bytes.substr(start);
                    return;
                }
                i = end + (bytes[end] == '\x07' ? 1 : 2);
            } else if (kind == '(' || kind == ')' || kind == '#') {
                i += 3;
            } else {
                i += 2;  // ESC 7, ESC 8, ESC = and such
            }
            continue;
        }
        if (c == '\r') {
            column_ = 0;
        } else if (c == '\n') {
            // A line feed keeps the column; going back to the left edge takes a '\r' as well.
            row_ = std::min(row_ + 1, rows - 1);
        } else if (c == '\b') {
            column_ = std::max(column_ - 1, 0);
        } else if (c >= 0x20 && c != 0x7f) {
            // The lead byte of a UTF-8 character tells its length, so that one character fills one
            // cell: E2 starts three bytes.
            std::size_t length = 1;
            if (c >= 0xf0)
                length = 4;
            else if (c >= 0xe0)
                length = 3;
            else if (c >= 0xc0)
                length = 2;
            if (i + length > bytes.size()) {
                partial_ = bytes.substr(start);
                return;
            }
            put(bytes.substr(i, length));
            i += length;
            continue;
        }
        ++i;
    }
}

// Cells never drawn on hold an empty string and are shown as a space, so columns keep their
// places.
std::string ScreenModel::row(int r) const {
    std::string text;
    for (const std::string& glyph : cells_[r])
        text += glyph.empty() ? " " : glyph;
    return text;
}

// The '|' after each row also keeps a search from matching words that run from one row into the
// next.
std::string ScreenModel::words() const {
    std::string all;
    for (int r = 0; r < rows; ++r) {
        for (const std::string& glyph : cells_[r]) {
            if (!glyph.empty() && glyph != " ")
                all += glyph;
        }
        all += '|';
    }
    return all;
}
