// The fatal error: every program ends the same way when a file, a window or memory fails it.
#pragma once

namespace zol::inline support {

// The codes of the fatal errors, each with the message error_exit shows for it.
enum class ErrorCode {
    record_zero = 0,       // "RECORD ZERO NOT USED"
    too_many_windows = 1,  // "too many windows"
    range_error = 2,       // "range error"
    window_too_big = 3,    // "window won't fit"
    out_of_memory = 4,     // "can't allocate enough memory to run program"
    not_text_mode = 5,     // "video must be in 80 column text mode"
    window_inactive = 6,   // "window not active"
    cannot_open = 7,       // "can't open file"
    io_error = 8,          // "I/O error"
};

// Clears the screen, writes "ERROR : <message> <label>" on 23 lines from the cursor and ends
// the program with exit_fatal_error.
[[noreturn]] void error_exit(ErrorCode code, const char* label);

}  // namespace zol::inline support
