// Running one of the suite's programs on a virtual PC, and the machine services the programs
// use beside the screen and the keys.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/backend.h"
#include "support/windows.h"

// Runs the program's main on the backend and returns its exit status. The window table, the
// markup state and the wait_for_space routine start afresh with the program's variant.
int run_program(vpc::Backend& backend, WindowVariant variant, void (*program_main)());

// Runs the program on the user's terminal; returns only through the program's exit.
int run_on_terminal(WindowVariant variant, void (*program_main)());

// The normal end of every program: exit status -99.
[[noreturn]] void exit_program(int status);

// The calendar clock in whole seconds.
std::int32_t calendar_time();
std::int64_t clock_milliseconds();
// Waits for a key for at most timeout_ms; true when one is waiting (it is not taken).
bool wait_key_for(int timeout_ms);

// Blocks for the whole time without taking keys: what is typed meanwhile stays in the buffer.
void pause_milliseconds(int ms);

// DOS standard output, as printf would write it: "\n" becomes CR LF at the teletype.
void standard_output(std::string_view text);

// BIOS video services used beside the text screen.
void set_video_mode(int mode);
void set_background_colour(int colour);
bool graphics_probe();
// The colour adapter's buffer at B800:0000, which holds the picture in mode 4.
std::uint8_t* graphics_buffer();

// The printer: true when every byte was taken.
bool print_bytes(std::string_view bytes);

// A hang-up or terminate request ends the program through this routine (its run's answers
// saved, for example); without one it ends with the normal exit status.
void set_hangup_routine(void (*routine)());

// Starts a program and waits for it; 0 when it ran, else the errno of the failed start.
int run_child_program(const char* path, const char* const* argv);
