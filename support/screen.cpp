/*
 * Locates text video memory and writes character and attribute pairs straight into it, while
 * clearing and keys go through the BIOS services. start_screen must run before a cell is written,
 * since screen_base is null until then; clear_screen does not need it.
 */
#include "support/screen.h"

#include "platform/vpc.h"
#include "support/attributes.h"
#include "support/error_exit.h"

namespace zol::inline support {

std::uint8_t* screen_base = nullptr;
std::uint16_t screen_segment = 0;

void clear_screen() {
    vpc::bios_scroll_up(0, 0, 0, screen_rows - 1, screen_columns - 1, attr::normal);
}

int read_key(int mode) {
    if (mode == 0) {
        return vpc::bios_read_key();
    }
    if (mode == 1) {
        return vpc::bios_key_waiting() ? 1 : 0;
    }
    return mode;
}

int char_position(const char* text, char c) {
    // The terminator ends the scan before it is compared, so searching for '\0' gives 0.
    for (int i = 0; text[i] != '\0'; ++i) {
        if (text[i] == c) {
            return i + 1;
        }
    }
    return 0;
}

bool start_screen(bool probe_graphics) {
    vpc::bios_set_cursor_shape(0, 0);
    const bool graphics = probe_graphics && vpc::graphics_available();
    const int mode = vpc::bios_get_mode();
    if (mode != video_mode::text_bw && mode != video_mode::text_colour &&
        mode != video_mode::text_mono) {
        error_exit(ErrorCode::not_text_mode, "MAIN");
    }
    screen_segment = mode == video_mode::text_mono ? vpc::mono_segment : vpc::colour_segment;
    screen_base = vpc::video_segment(screen_segment);
    return graphics;
}

void put_text_at(int row, int col, const char* text, int attribute) {
    for (const char* p = text; *p != '\0'; ++p, ++col) {
        put_char_at(row, col, *p, attribute);
    }
}

void put_char_at(int row, int col, char c, int attribute) {
    // Without the column test, column 80 of row 0 would land at byte 160, the first cell of row 1.
    if (row < 0 || row >= screen_rows || col < 0 || col >= screen_columns) {
        return;
    }
    std::uint8_t* p = screen_base + row * bytes_per_row + col * bytes_per_cell;
    p[0] = static_cast<std::uint8_t>(c);
    p[1] = static_cast<std::uint8_t>(attribute);
}

}  // namespace zol::inline support
