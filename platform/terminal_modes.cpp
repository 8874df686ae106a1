/*
 * Sends curses' alternate-screen exit string, then nulls both; needs terminfo loaded first.
 */
#include "platform/terminal_modes.h"

#include <curses.h>
#include <term.h>

namespace vpc {

void leave_alternate_screen() {
    if (exit_ca_mode != nullptr) {
        putp(exit_ca_mode);
    }
    enter_ca_mode = nullptr;
    exit_ca_mode = nullptr;
}

}  // namespace vpc
