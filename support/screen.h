// The text screen every program draws on: where video memory is, the start-up check of the
// video mode, clearing, and the raw cell writes beneath the window library.
#pragma once

#include <cstdint>

namespace zol::inline support {

// The BIOS video modes the programs meet.
namespace video_mode {
constexpr int text_bw = 2;      // 80 x 25 text, grey shades
constexpr int text_colour = 3;  // 80 x 25 text, sixteen colours
constexpr int graphics = 4;     // 320 x 200, four colours: the figures and the logo
constexpr int text_mono = 7;    // 80 x 25 text on the monochrome adapter (B000:0000)
}  // namespace video_mode

constexpr int screen_rows = 25;
constexpr int screen_columns = 80;
constexpr int bytes_per_cell = 2;
constexpr int bytes_per_row = screen_columns * bytes_per_cell;

// Text video memory: B000:0000 on a monochrome adapter (mode 7), B800:0000 otherwise. Cell
// (r, c) is at screen_base[r * bytes_per_row + c * 2] (character) and the byte after it
// (attribute).
extern std::uint8_t* screen_base;
extern std::uint16_t screen_segment;

// Blanks the whole screen in the normal attribute.
void clear_screen();

// The keyboard as bioskey() reads it: mode 0 waits for a key and returns its code, mode 1
// answers 1 when a key is waiting (0 otherwise); any other mode is returned as it is.
int read_key(int mode);

// 1-based position of c in text, 0 when it is not there.
int char_position(const char* text, char c);

// The start-up every program makes before it draws anything: cursor shape, the graphics probe
// where the program shows pictures, the text-mode check and screen_base. Returns whether
// pictures can be shown (always false without the probe).
bool start_screen(bool probe_graphics);

// Raw writes into the text page, outside any window; cells off the screen are dropped instead
// of being written outside video memory.
void put_text_at(int row, int col, const char* text, int attribute);
void put_char_at(int row, int col, char c, int attribute);

}  // namespace zol::inline support
