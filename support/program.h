// Running one of the suite's programs on a virtual PC. The programs call the machine's BIOS and
// DOS services (platform/vpc.h) by their own names; this is only how a program is started.
#pragma once

#include "platform/backend.h"
#include "support/windows.h"

namespace zol::inline support {

// Runs the program's main on the backend and returns its exit status. The window table, the
// markup state and the wait_for_space routine start afresh with the program's variant.
int run_program(vpc::Backend& backend, WindowVariant variant, void (*program_main)());

// Runs the program on the user's terminal; returns only through the program's exit, or with
// exit_folder_in_use, before the terminal is touched, when another suite session holds the
// current folder.
int run_on_terminal(WindowVariant variant, void (*program_main)());

}  // namespace zol::inline support
