// The screen, keyboard, printer and fatal-error routines every program carries.
#pragma once

#include <cstdint>

// Text video memory: B000:0000 on a monochrome adapter (mode 7), B800:0000 otherwise. Cell
// (r, c) is at screen_base[r * 160 + c * 2] (character) and the byte after it (attribute).
extern std::uint8_t* screen_base;
extern std::uint16_t screen_segment;

[[noreturn]] void error_exit(int code, const char* label);
void clear_screen();
int get_video_mode();
void set_cursor(int row, int column);
void set_cursor_shape(int start_line, int end_line);
int read_key(int mode);
int char_position(const char* text, char c);
int check_printer();

// Supplied by the program: what check_printer does while its message is shown.
void set_wait_for_space(void (*routine)());

// The start-up every program makes before it draws anything: cursor shape, the graphics probe
// where the program shows pictures, the text-mode check and screen_base. Returns whether
// pictures can be shown (always false without the probe).
bool start_screen(bool probe_graphics);
