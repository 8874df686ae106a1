/*
 * Draws and scrolls text cells in the CGA picture held in video memory. Each function changes two
 * records together: the pixels, from colour_page_offset on, and graphics_text, which keeps the
 * character code of each of the 40 x 25 cells. Code that changes one must change the other, or the
 * codes no longer match the picture. The full scroll moves whole blocks of memory and the window
 * scroll goes pixel by pixel.
 */
#include "platform/graphics_text.h"

#include <algorithm>
#include <cstring>

#include "platform/cga.h"
#include "platform/font8x8.h"

namespace vpc {

// A position off the grid is ignored, leaving both records untouched.
void draw_graphics_character(Machine& machine, int row, int column, std::uint8_t c, int colour) {
    if (row < 0 || row >= 25 || column < 0 || column >= 40) {
        return;
    }
    std::uint8_t* buffer = machine.video_ram.data() + colour_page_offset;
    // Row 2, column 5 is entry 85 here, and its pixels start at x 40, y 16.
    machine.graphics_text[static_cast<std::size_t>(row * 40 + column)] = c;
    const std::uint8_t* glyph = font8x8_glyph(c);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool ink = (glyph[y] & (0x80 >> x)) != 0;
            cga_set_pixel(buffer, column * 8 + x, row * 8 + y, ink ? colour : 0);
        }
    }
}

void scroll_graphics_up(Machine& machine) {
    std::uint8_t* buffer = machine.video_ram.data() + colour_page_offset;
    // Each text row is four scan lines in each bank: 320 bytes per bank.
    constexpr std::size_t row_bytes = 4 * cga_bytes_per_line;
    // The 200 scan lines alternate between two banks, 100 lines in each.
    constexpr std::size_t bank_bytes = 100 * cga_bytes_per_line;
    for (std::size_t bank : {std::size_t{0}, cga_odd_bank}) {
        // The ranges overlap, hence memmove: 7680 of a bank's 8000 bytes move up by 320, and the
        // last 320 are cleared.
        std::memmove(buffer + bank, buffer + bank + row_bytes, bank_bytes - row_bytes);
        std::memset(buffer + bank + bank_bytes - row_bytes, 0, row_bytes);
    }
    auto& text = machine.graphics_text;
    std::copy(text.begin() + 40, text.end(), text.begin());
    std::fill(text.end() - 40, text.end(), 0);
    // The lettering the program named moves with its pixels; what leaves the top is gone.
    constexpr int row_pixels = 8;
    auto& labels = machine.picture_labels;
    for (PictureLabel& label : labels)
        label.y -= row_pixels;
    // A label stays while part of its 8 rows is in the picture: from y 5 it moves to -3 and is
    // kept, from y 0 it moves to -8 and is dropped.
    std::erase_if(labels, [](const PictureLabel& label) { return label.y + row_pixels <= 0; });
}

void scroll_graphics_window(Machine& machine, int lines, int top, int left, int bottom, int right) {
    top = std::clamp(top, 0, 24);
    bottom = std::clamp(bottom, 0, 24);
    left = std::clamp(left, 0, 39);
    right = std::clamp(right, 0, 39);
    if (top > bottom || left > right) {
        return;
    }
    // Zero, a negative count or one that covers the window clears it all. For rows 5 to 9, a count
    // of 7 becomes 5, so every source row lies below the window.
    if (lines <= 0 || lines > bottom - top) {
        lines = bottom - top + 1;
    }
    std::uint8_t* buffer = machine.video_ram.data() + colour_page_offset;
    // Going from the top down reads each source row before it is overwritten.
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            const int from = row + lines;
            machine.graphics_text[static_cast<std::size_t>(row * 40 + column)] =
                from <= bottom ? machine.graphics_text[static_cast<std::size_t>(from * 40 + column)]
                               : 0;
        }
    }
    for (int y = top * 8; y < (bottom + 1) * 8; ++y) {
        const int from = y + lines * 8;
        for (int x = left * 8; x < (right + 1) * 8; ++x) {
            const bool moved = from < (bottom + 1) * 8;
            cga_set_pixel(buffer, x, y, moved ? cga_get_pixel(buffer, x, from) : 0);
        }
    }
}

}  // namespace vpc
