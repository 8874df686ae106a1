#include "analysis/analysis_run.h"
#include "analysis/analysis_table.h"
#include "analysis/printing.h"
#include "analysis/report_screen.h"
#include "platform/vpc.h"
#include "shared/help_pages.h"
#include "shared/score_io.h"
#include "support/check_printer.h"
#include "support/key_wait.h"
#include "support/screen.h"
#include "support/windows.h"

namespace zol::analysis {

AnalysisRun analysis_run;

void analysis_main() {
    set_wait_for_space(wait_for_space_bar);
    start_screen(false);
    // A run starts from nothing; only the help table of an earlier run in this process is
    // given back first.
    delete[] analysis_run.help.lines;
    analysis_run = AnalysisRun{};
    clear_counts();
    analysis_run.help = make_help_table("zol_ms.hlp", 50);
    clear_screen();
    vpc::bios_set_cursor(0, 0);
    make_window(frame_window, " ZOL MATH - [Score & Analysis] ", 0, 0, 24, 78, 1);
    make_window(help_window, "", 1, 1, 23, 77, 1);
    make_window(printer_window, "", 19, 25, 23, 55, 1);
    show_window(frame_window);
    help_file(analysis_run.help);
    read_scores(analysis_run.scores, ScoreRead::whole);
    read_analysis_table();
    show_help_pages(analysis_run.help);
    count_answers();
    show_summary();
    for (;;) {
        if (show_report() == 99) {
            print_report();
        }
    }
}

}  // namespace zol::analysis
