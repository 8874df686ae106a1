#include "formats/menu_wait.h"

#include "platform/vpc.h"

void menu_wait_milliseconds(int timeout_ms) {
    vpc::Backend& display = vpc::backend();
    // The machine is the one the BIOS services keep; only its key buffer grows here.
    vpc::Machine& machine = const_cast<vpc::Machine&>(vpc::machine());
    display.present(machine);
    if (!display.wait_input(machine, timeout_ms < 0 ? 0 : timeout_ms)) {
        vpc::terminate(-99);
    }
}
