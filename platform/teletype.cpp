/*
 * Teletype characters are drawn at the machine's cursor, which then moves on. Control characters
 * only move the cursor or do nothing. Text modes write character and attribute byte pairs straight
 * into video memory, while mode 4 hands drawing and scrolling to the graphics text routines. Line
 * feeds and wraps at the right edge share one path, which scrolls once the cursor is on the bottom
 * row.
 */
#include "platform/teletype.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics_text.h"

namespace vpc {

namespace {

constexpr int rows = 25;

int columns_of(const Machine& machine) {
    return machine.mode == 4 ? 40 : 80;
}

std::uint8_t* page_of(Machine& machine) {
    return machine.video_ram.data() + text_page_offset(machine.mode);
}

// The column is left alone, so a bare '\n' goes straight down; on the bottom row the picture moves
// and the cursor stays.
void line_feed(Machine& machine) {
    if (machine.cursor_row < rows - 1) {
        ++machine.cursor_row;
        return;
    }
    if (machine.mode == 4) {
        scroll_graphics_up(machine);
        return;
    }
    // The BIOS fills the new bottom line with the attribute found under the cursor.
    std::uint8_t* page = page_of(machine);
    // After a wrap the column is already 0, so the attribute comes from the bottom row's first
    // cell.
    const std::uint8_t fill = page[(machine.cursor_row * 80 + machine.cursor_column) * 2 + 1];
    scroll_text_window(page, 1, 0, 0, rows - 1, 79, fill);
}

}  // namespace

void scroll_text_window(std::uint8_t* page, int lines, int top, int left, int bottom, int right,
                        std::uint8_t fill) {
    top = std::clamp(top, 0, rows - 1);
    bottom = std::clamp(bottom, 0, rows - 1);
    left = std::clamp(left, 0, 79);
    right = std::clamp(right, 0, 79);
    if (top > bottom || left > right) {
        return;
    }
    const int height = bottom - top + 1;
    if (lines <= 0 || lines > height) {
        lines = height;
    }
    const std::size_t width_bytes = static_cast<std::size_t>(right - left + 1) * 2;
    // Going downwards reads each source row before it is overwritten. With lines = 2 on rows 0-24,
    // rows 2-24 land on 0-22 and 23-24 are blanked; when lines equals the height nothing is
    // copied.
    for (int row = top; row + lines <= bottom; ++row) {
        std::memmove(page + (row * 80 + left) * 2, page + ((row + lines) * 80 + left) * 2,
                     width_bytes);
    }
    for (int row = bottom - lines + 1; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            page[(row * 80 + column) * 2] = ' ';
            page[(row * 80 + column) * 2 + 1] = fill;
        }
    }
}

void keep_cursor_on_page(Machine& machine) {
    machine.cursor_row = std::clamp(machine.cursor_row, 0, rows - 1);
    machine.cursor_column = std::clamp(machine.cursor_column, 0, columns_of(machine) - 1);
}

void teletype_output(Machine& machine, std::uint8_t c) {
    // The cursor is also the machine's plain data, so it is checked again where it is used.
    keep_cursor_on_page(machine);
    switch (c) {
        case '\r':
            machine.cursor_column = 0;
            return;
        case '\n':
            line_feed(machine);
            return;
        case '\b':
            if (machine.cursor_column > 0) {
                --machine.cursor_column;
            }
            return;
        case '\a':
            return;
        default:
            break;
    }
    if (machine.mode == 4) {
        draw_graphics_character(machine, machine.cursor_row, machine.cursor_column, c, 3);
    } else {
        // Only the character byte changes; the cell keeps its attribute.
        page_of(machine)[(machine.cursor_row * 80 + machine.cursor_column) * 2] = c;
    }
    // The wrap is immediate: a character in the last cell of row 24 scrolls at once.
    if (++machine.cursor_column >= columns_of(machine)) {
        machine.cursor_column = 0;
        line_feed(machine);
    }
}

}  // namespace vpc
