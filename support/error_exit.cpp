/*
 * Reports a fatal error through plain DOS output and no window, so it still works when the window
 * library is what failed.
 */
#include "support/error_exit.h"

#include <cstdio>

#include "platform/vpc.h"
#include "support/exit_status.h"
#include "support/screen.h"

namespace zol::inline support {

namespace {

constexpr int error_line_count = 23;

// Indexed by the number of an ErrorCode, so the order must follow the enum.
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

}  // namespace

void error_exit(ErrorCode code, const char* label) {
    clear_screen();
    int index = static_cast<int>(code);
    // A code outside the table, such as -1 or 9, shows entry 0.
    if (index < 0 || index > 8) {
        index = 0;
    }
    char line[128];
    std::snprintf(line, sizeof line, "ERROR : %s %s\n", error_messages[index],
                  label != nullptr ? label : "");
    for (int i = 0; i < error_line_count; ++i) {
        vpc::dos_write(line);
    }
    vpc::terminate(exit_fatal_error);
}

}  // namespace zol::inline support
