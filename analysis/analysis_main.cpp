/*
 * Runs the score report from start to end: reads help, scores and the analysis table, counts the
 * answers once, then alternates between the report screen and the printer. One AnalysisRun carries
 * everything; the counting needs both the scores and the table, so it comes after both reads.
 */
#include "analysis/analysis_run.h"
#include "analysis/analysis_table.h"
#include "analysis/printing.h"
#include "analysis/report_screen.h"
#include "platform/vpc.h"
#include "shared/help_pages.h"
#include "shared/program_start.h"
#include "shared/score_io.h"
#include "support/check_printer.h"
#include "support/key_wait.h"
#include "support/screen.h"
#include "support/windows.h"

namespace zol::analysis {

namespace {

constexpr ProgramFace face = {" ZOL MATH - [Score & Analysis] ", "zol_ms.hlp", help_slots, false};

}  // namespace

void analysis_main() {
    set_wait_for_space(wait_for_space_bar);
    // Each run starts from nothing, also when tests run the program several times in a process.
    AnalysisRun run;
    run.help = begin_program(face).help;
    clear_counts(run);
    open_frame(face.frame_title);
    make_window(help_window, "", 1, 1, 23, 77, 1);
    make_window(printer_window, "", 19, 25, 23, 55, 1);
    show_window(frame_window);
    read_help_and_scores(run.help, run.scores);
    read_analysis_table(run);
    show_help_pages(run.help);
    count_answers(run);
    show_summary(run);
    // The loop has no exit of its own, because Esc ends the process inside show_report.
    for (;;) {
        if (show_report(run) == print_asked) {
            print_report(run);
        }
    }
}

}  // namespace zol::analysis
