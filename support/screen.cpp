#include "support/screen.h"

#include <cstdio>

#include "platform/vpc.h"
#include "support/windows.h"

std::uint8_t* screen_base = nullptr;
std::uint16_t screen_segment = 0;

namespace {

const char* const error_messages[9] = {
    "RECORD ZERO NOT USED",
    "too many windows",
    "range error",
    "window won't fit",
    "can't allocate enough memory to run program",
    "video must be in 80 column text mode",
    "window not active",
    "can't open file",
    "I/O error",
};

void no_wait() {}
void (*wait_for_space)() = no_wait;

}  // namespace

void error_exit(int code, const char* label) {
    clear_screen();
    if (code < 0 || code > 8) {
        code = 0;
    }
    char line[128];
    std::snprintf(line, sizeof line, "ERROR : %s %s\n", error_messages[code], label);
    for (int i = 0; i < 23; ++i) {
        vpc::dos_write(line);
    }
    vpc::terminate(99);
}

void clear_screen() {
    vpc::bios_scroll_up(0, 0, 0, 24, 79, 7);
}

int get_video_mode() {
    return vpc::bios_get_mode();
}

void set_cursor(int row, int column) {
    vpc::bios_set_cursor(row, column);
}

void set_cursor_shape(int start_line, int end_line) {
    vpc::bios_set_cursor_shape(start_line, end_line);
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
    for (int i = 0; text[i] != '\0'; ++i) {
        if (text[i] == c) {
            return i + 1;
        }
    }
    return 0;
}

int check_printer() {
    const std::uint8_t status = vpc::printer_status();
    const char* message = nullptr;
    if ((status & 0x80) == 0) {
        message = "     PRINTER BUSY";
    } else if ((status & 0x10) == 0) {
        message = " PRINTER NOT SELECTED";
    } else {
        return 0;
    }
    clear_window(9);
    window_xy(9, 1, 2);
    window_puts(9, message, 4);
    window_xy(9, 2, 2);
    window_puts(9, "<Space Bar to Continue>", 4);
    wait_for_space();
    return -1;
}

void set_wait_for_space(void (*routine)()) {
    wait_for_space = routine != nullptr ? routine : no_wait;
}

bool start_screen(bool probe_graphics) {
    set_cursor_shape(0, 0);
    const bool graphics = probe_graphics && vpc::graphics_available();
    const int mode = get_video_mode();
    if (mode != 2 && mode != 3 && mode != 7) {
        error_exit(5, "MAIN");
    }
    screen_segment = mode == 7 ? vpc::mono_segment : vpc::colour_segment;
    screen_base = vpc::video_segment(screen_segment);
    return graphics;
}
