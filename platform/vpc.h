// The virtual PC: the few BIOS and DOS services the programs were written against, kept in one
// machine model (video memory, cursor, key buffer) and shown through a backend.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "platform/backend.h"

namespace vpc {

constexpr std::uint16_t mono_segment = 0xB000;
constexpr std::uint16_t colour_segment = 0xB800;
constexpr int text_rows = 25;
constexpr int text_columns = 80;
constexpr int text_bytes = text_rows * text_columns * 2;

// Installs the backend that shows the machine and feeds it keys; the machine starts afresh in the
// backend's start mode with an empty key buffer. Passing nullptr detaches it.
void attach(Backend* backend);
Backend& backend();
const Machine& machine();

// Video memory from B000:0000 on; the colour adapter's buffer is the same memory at B800.
std::uint8_t* video_segment(std::uint16_t segment);

// BIOS video services (INT 10h).
void bios_set_mode(int mode);
int bios_get_mode();
void bios_set_cursor(int row, int column);
int bios_cursor_row();
int bios_cursor_column();
void bios_set_cursor_shape(int start_line, int end_line);
void bios_scroll_up(int lines, int top, int left, int bottom, int right, std::uint8_t fill);
void bios_set_background(int colour);
void bios_teletype(char c);

// Says that the mode-4 picture shows `text` in the 8 x 8 font from pixel (x, y) on, so that a
// display showing the picture as characters can show that text as text. Cleared with the mode.
void label_picture(int x, int y, int colour, std::string_view text);

// The graphics probe: can this display show mode 4 at all?
bool graphics_available();

// DOS standard output in text mode: "\n" goes out as CR LF through the teletype.
void dos_write(std::string_view text);

// BIOS keyboard services (INT 16h).
std::uint16_t bios_read_key();
bool bios_key_waiting();
// Waits until a key is waiting or the time has passed; true when a key is waiting.
bool wait_key(int timeout_ms);

// Waits the whole time, whatever is typed; keys typed meanwhile stay in the buffer.
void pause(int ms);

// Drops every key typed so far, those still on their way from the terminal too (the DOS
// buffer flush), so that the next key read is one typed after this moment.
void flush_keys();

// The calendar clock.
std::int32_t calendar_seconds();
std::int64_t clock_milliseconds();

// Shows the screen now, as every wait does, before work that can take noticeable time (reading a
// file), so a notice drawn before it stands on the screen meanwhile; no bytes when unchanged.
void show_screen();

// The first parallel printer; the screen is shown before each service.
std::uint8_t printer_status();
bool printer_write(std::string_view bytes);

// A hang-up or terminate request from outside reaches the program through this hook, called from
// the key waits; without one the program ends with the normal exit status. The handler may hold
// what it needs (the program's run) itself.
using HangupHandler = std::function<void()>;
void set_hangup_handler(HangupHandler handler);

// Ends the program: the screen is shown one last time and the terminal given back.
[[noreturn]] void terminate(int status);

// Runs another program with the terminal handed over (the screen shown first), waits for it to end.
// Returns 0 when it ran, otherwise the errno of the failed start. When the program ends with one
// of the exit statuses in hold_statuses, or dies on a signal, its last screen stays on the display
// until a key is pressed, so that its last words are read.
int run_child(const char* path, const char* const* argv, std::initializer_list<int> hold_statuses);

// Set in a child's environment to the hold statuses, separated by commas: the parent takes the
// terminal back when the child ends, so the child paints its last screen on the normal screen
// only for those.
inline constexpr const char* child_hold_variable = "ZOL_HOLD_STATUS";

}  // namespace vpc
