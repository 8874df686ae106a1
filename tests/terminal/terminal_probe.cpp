// A small program on the terminal backend for the terminal test: a bordered, titled window
// with reverse, accent and coloured text and the box and symbol glyphs, then one line per key
// with its code, until "q"; "g" shows the picture "zolm01.g2" of the current folder, "b" a
// picture on a blue background as the menu's logo stands. Other keys act instead: "p" writes a
// formula whose last cell alternates between "x" and a superscript two; "u", "k" and "h" give
// the cursor an underline or block shape or hide it; "A", "E" and "S" end the program
// abnormally (abort, an uncaught exception, a fault).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/cga.h"
#include "platform/terminal.h"
#include "platform/vpc.h"
#include "shared/figure.h"
#include "support/program.h"
#include "support/screen.h"
#include "support/windows.h"

namespace zol {

namespace {

constexpr int picture_background = 1;  // blue

void probe_main() {
    const bool graphics = start_screen(true);
    clear_screen();
    vpc::bios_set_cursor(0, 0);
    make_window(0, " PROBE ", 0, 0, 24, 78, 1);
    make_graph_save_window();
    show_window(0);
    clear_window(0);
    window_xy(0, 0, 1);
    window_puts(0, "plain {reverse} @accent} symbols ~2 ~4 ~8 ~1", 7);
    window_xy(0, 1, 1);
    window_puts(0, "cyan", 3);
    window_xy(0, 2, 1);
    window_puts(0, "lightred", 12);
    window_xy(0, 2, 11);
    window_puts(0, "lightgreen", 10);
    int line = 4;
    bool squared = false;
    for (;;) {
        window_xy(0, 3, 1);
        window_puts(0, "press keys", 7);
        const int key = window_getche(0);
        const int c = key & 0xFF;
        if (c == 'q') {
            break;
        }
        if (c == 'p') {
            window_xy(0, 2, 30);
            window_puts(0, squared ? "(x + 5)\xFD" : "(x + 5)x", 7);
            squared = !squared;
            continue;
        }
        if (c == 'u' || c == 'k' || c == 'h') {
            vpc::bios_set_cursor_shape(c == 'h' ? 0x20 : c == 'u' ? 6 : 0, 7);
            continue;
        }
        if (c == 'A') {
            std::abort();
        }
        if (c == 'E') {
            throw std::runtime_error("probe fault");
        }
        if (c == 'S') {
            std::raise(SIGSEGV);
        }
        if (c == 'g' && graphics) {
            load_graph("zolm01.g2", 1, 8, GraphProgram::explanation);
            continue;
        }
        if ((key & 0xFF) == 'b' && graphics) {
            vpc::bios_set_mode(video_mode::graphics);
            vpc::bios_set_background(picture_background);
            for (int x = 100; x < 220; ++x)
                vpc::cga_set_pixel(vpc::video_segment(vpc::colour_segment), x, 100, 3);
            vpc::bios_set_cursor(23, 1);
            vpc::dos_write("ON BLUE");
            vpc::bios_read_key();
            vpc::bios_set_mode(video_mode::text_colour);
            continue;
        }
        char text[16];
        std::snprintf(text, sizeof text, "KEY %04X", key & 0xFFFF);
        window_xy(0, line, 1);
        window_puts(0, text, 7);
        // A mark in colour that moves with every key, as an answer mark does.
        window_xy(0, 3, 20 + (line + 3) % 4);
        window_puts(0, " ", 7);
        window_xy(0, 3, 20 + (line - 4) % 4 + 1);
        window_puts(0, "X", line % 2 == 0 ? 3 : 12);
        line = line < 22 ? line + 1 : 4;
    }
    vpc::terminate(-99);
}

}  // namespace

}  // namespace zol

using namespace zol;

int main() {
    vpc::TerminalBackend terminal;
    return run_program(terminal, question_windows, probe_main);
}
