/*
 * Runs the review session: sets up windows and data once, then repeats choosing a mode, choosing a
 * start and walking the questions. One ExplainRun carries the state through. A walk ended by Esc
 * or by a search without a match comes back to the option window, where Esc ends the process.
 */
#include "explain/explain_run.h"
#include "shared/bank_walk.h"
#include "shared/help_pages.h"
#include "shared/program_start.h"
#include "shared/question_program.h"
#include "shared/score_io.h"
#include "support/attributes.h"
#include "support/windows.h"

namespace zol::explain {

namespace {

const char* const frame_title = " ZOL MATH - [Explanation Mode] ";
const char* const key_bar_continue =
    " <SPACE BAR> CONTINUE                                        \n";
const char* const key_bar_keys = " <ESC> OPTIONS :  <F1> HELP :  <F3> PREVIOUS :  <F5> SOLUTION\n";

void make_windows() {
    make_window(my_choice_window, " my choice ", 18, 22, 20, 35, 1);
    make_window(correct_choice_window, " correct choice ", 18, 38, 20, 56, 1);
    make_window(notice_window, " SESSION STATUS ", 16, 10, 23, 62, 1);
    make_window(option_window, " OPTION SELECTION ", 7, 14, 23, 63, 1);
    make_window(search_window, "", 1, 1, 23, 77, 0);
}

void start_up(ExplainRun& run) {
    run.graphs_unavailable = !begin_question_program(run.walk, run.help, "zol_mx.hlp", frame_title);
    run.walk_direction = move_forward;
    make_windows();
    show_window(frame_window);
    show_window(my_choice_window);
    show_window(correct_choice_window);
    window_xy(frame_window, 21, 0);
    window_puts(frame_window, key_bar_continue, attr::normal);
    window_puts(frame_window, key_bar_keys, attr::normal);
    read_help_and_scores(run.help, run.scores);
    show_help_page(run.help, 0);
}

}  // namespace

void explain_main() {
    // Each run starts from nothing, also when tests run the program several times in one process.
    ExplainRun run;
    start_up(run);
    for (;;) {
        // filter_and_search compares these totals with the full question count, so leftovers from
        // an earlier walk would spoil the test.
        run.search_correct = 0;
        run.search_incorrect = 0;
        // Esc at an end-of-bank notice can leave a search with its window still open.
        if (window_state(search_window).active != 0) {
            close_window(search_window, 0);
        }
        select_mode(run);
        // select_start draws in the window that select_mode left open, so it must come second.
        walk_to(run.walk, select_start(), 0);
        walk(run);
    }
}

}  // namespace zol::explain
