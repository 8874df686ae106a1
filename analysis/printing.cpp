#include "analysis/printing.h"

#include "analysis/report_text.h"
#include "platform/vpc.h"
#include "support/attributes.h"
#include "support/check_printer.h"
#include "support/windows.h"

void print_report() {
    show_window(printer_window);
    window_xy(printer_window, 1, 7);
    window_puts(printer_window, "P R I N T I N G", attr::light_green);
    if (check_printer() == 0) {
        // Write errors on the printer are not reported, as with the PC's printer device.
        vpc::printer_write(report_bytes());
    }
    close_window(printer_window, 0);
}
