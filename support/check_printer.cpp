#include "support/check_printer.h"

#include <cstdint>

#include "platform/vpc.h"
#include "support/attributes.h"
#include "support/windows.h"

namespace {

// The status bits of the BIOS printer port: set when the printer is not busy and when it is
// selected (on line).
constexpr std::uint8_t printer_not_busy = 0x80;
constexpr std::uint8_t printer_selected = 0x10;

void no_wait() {}
void (*wait_for_space)() = no_wait;

}  // namespace

int check_printer() {
    const std::uint8_t status = vpc::printer_status();
    const char* message = nullptr;
    if ((status & printer_not_busy) == 0) {
        message = "     PRINTER BUSY";
    } else if ((status & printer_selected) == 0) {
        message = " PRINTER NOT SELECTED";
    } else {
        return 0;
    }
    clear_window(printer_window);
    window_xy(printer_window, 1, 2);
    window_puts(printer_window, message, attr::red);
    window_xy(printer_window, 2, 2);
    window_puts(printer_window, "<Space Bar to Continue>", attr::red);
    wait_for_space();
    return -1;
}

void set_wait_for_space(void (*routine)()) {
    wait_for_space = routine != nullptr ? routine : no_wait;
}
