#include "analysis/printing.h"

#include <cstdint>

#include "analysis/report_text.h"
#include "platform/vpc.h"
#include "support/attributes.h"
#include "support/check_printer.h"
#include "support/windows.h"

namespace zol::analysis {

namespace {

// A report goes out in a blink; the notice stays this long so that it can be read.
constexpr std::int64_t printing_notice_ms = 1200;

}  // namespace

void print_report(const AnalysisRun& run) {
    show_window(printer_window);
    window_xy(printer_window, 1, 7);
    window_puts(printer_window, "P R I N T I N G", attr::light_green);
    const std::int64_t shown_at = vpc::clock_milliseconds();
    if (check_printer() == 0) {
        if (!vpc::printer_write(report_bytes(run))) {
            // A full disk, a device gone or a spooler that refused the job: nothing was printed.
            printer_not_selected();
        } else {
            const std::int64_t shown_for = vpc::clock_milliseconds() - shown_at;
            if (shown_for < printing_notice_ms) {
                vpc::pause(static_cast<int>(printing_notice_ms - shown_for));
            }
        }
    }
    close_window(printer_window, 0);
}

}  // namespace zol::analysis
