// The text window library: eleven numbered windows over the text screen, each saving what lies
// beneath it while shown, with markup for reverse, accent and (in the question programs)
// mathematical symbols.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "support/attributes.h"
#include "support/window_slots.h"

namespace zol::inline support {

// The longest title a window keeps: the width of the screen.
constexpr std::size_t window_title_size = 81;

struct WindowRecord {
    std::int16_t top = 0;
    std::int16_t bottom = 0;
    std::int16_t left = 0;
    std::int16_t right = 0;
    std::int16_t cursor_row = 0;
    std::int16_t cursor_col = 0;
    // What the window covers while shown; none for a window never made or released.
    std::unique_ptr<std::uint8_t[]> save_buffer;
    // The window's own copy of its title, so a caller's text need not outlive the window.
    std::array<char, window_title_size> title{};
    std::int16_t border = 0;
    std::int16_t active = 0;
};

// The two builds of the library: the question programs know the `~` symbols and accent in light
// red; the menu, Score & Analysis and the name entry show `~` as itself and accent in yellow.
struct WindowVariant {
    bool symbol_markup;
    std::uint8_t accent_attribute;
};
constexpr WindowVariant question_windows{true, attr::light_red};
constexpr WindowVariant plain_windows{false, attr::yellow};

struct WindowLibrary {
    std::array<WindowRecord, 11> windows{};
    int highlight_mode = 0;
    int symbol_pending = 0;
    WindowVariant variant = plain_windows;
};

extern WindowLibrary window_library;

// Where window n stands (its corners, its cursor, whether it is shown), for a program to read; a
// number outside the table reads as a window never made.
const WindowRecord& window_state(int n);

// Gives back every save buffer and starts the table afresh with the program's variant.
void reset_window_library(WindowVariant variant);

void make_window(int n, const char* title, int top, int left, int bottom, int right, int border);
// A new title for window n, drawn the next time the window is shown.
void set_window_title(int n, const char* title);
void show_window(int n);
void close_window(int n, int release);
void clear_window(int n);
void window_puts(int n, const char* text, int attribute);
// The cursor of window n to (row, col), then the text from there.
void write_at(int n, int row, int col, const char* text, int attribute);
int window_putchar(int n, char c, int attribute);
// Writes the student's own text (a name) as it stands: markup characters are shown, not obeyed,
// so an "@" in a name cannot colour the rest of the screen; the text ends at its line feed.
void window_puts_text(int n, const char* text, int attribute);
int window_xy(int n, int row, int col);
int window_getchx(int n);
int window_getche(int n);
void put_text_at(int row, int col, const char* text, int attribute);
void put_char_at(int row, int col, char c, int attribute);
void save_window_area(int n);
void restore_window_area(int n);
void draw_window_border(int n);
void draw_window_title(int n);

}  // namespace zol::inline support
