// The printer check Score & Analysis makes before it prints.
#pragma once

#include "support/window_slots.h"

namespace zol::inline support {

// 0 when the printer is ready; otherwise its message ("PRINTER BUSY", "PRINTER NOT SELECTED")
// stands in window 9 with "<Space Bar to Continue>", the program's wait routine runs and the
// answer is -1.
int check_printer();

// The message check_printer shows for a printer that is not selected, for a report the printer
// did not take whole: shown like check_printer's, waited on, then -1.
int printer_not_selected();

// Supplied by the program: what check_printer does while its message is shown.
void set_wait_for_space(void (*routine)());

}  // namespace zol::inline support
