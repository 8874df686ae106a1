#include "support/check_printer.h"

#include <cstdint>

#include "platform/vpc.h"
#include "support/attributes.h"
#include "support/windows.h"

namespace zol::inline support {

namespace {

// The status bits of the BIOS printer port: set when the printer is not busy and when it is
// selected (on line).
constexpr std::uint8_t printer_not_busy = 0x80;
constexpr std::uint8_t printer_selected = 0x10;

void no_wait() {}
void (*wait_for_space)() = no_wait;

const char* const busy_message = "     PRINTER BUSY";
const char* const not_selected_message = " PRINTER NOT SELECTED";

int show_printer_message(const char* message) {
    clear_window(printer_window);
    window_xy(printer_window, 1, 2);
    window_puts(printer_window, message, attr::red);
    window_xy(printer_window, 2, 2);
    window_puts(printer_window, "<Space Bar to Continue>", attr::red);
    // Keys typed while the printer was asked (a space pressed again and again while the
    // spooler was slow) would dismiss the message before anyone saw it.
    vpc::flush_keys();
    wait_for_space();
    return -1;
}

}  // namespace

int check_printer() {
    const std::uint8_t status = vpc::printer_status();
    if ((status & printer_not_busy) == 0) {
        return show_printer_message(busy_message);
    }
    if ((status & printer_selected) == 0) {
        return show_printer_message(not_selected_message);
    }
    return 0;
}

int printer_not_selected() {
    return show_printer_message(not_selected_message);
}

void set_wait_for_space(void (*routine)()) {
    wait_for_space = routine != nullptr ? routine : no_wait;
}

}  // namespace zol::inline support
