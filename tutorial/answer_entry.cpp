/*
 * Runs the answer rows at the foot of a tutorial question in two stages. While the student
 * chooses, a mark moves over the answer brackets; once the answer is in, the same rows offer the
 * solution and wait for Esc or the space bar. Both stages send the keys they don't handle
 * themselves to one shared helper. The TutorialRun carries the question header, the scores and
 * whether the solution window is open.
 */
#include "tutorial/answer_entry.h"

#include "formats/graph_records.h"
#include "formats/help_file.h"
#include "shared/answers.h"
#include "shared/figure.h"
#include "shared/help_pages.h"
#include "shared/question_screen.h"
#include "support/attributes.h"
#include "support/key_wait.h"
#include "support/keys.h"
#include "support/mark_selector.h"
#include "support/screen.h"
#include "support/windows.h"
#include "tutorial/solution_window.h"
#include "tutorial/topic_summary.h"
#include "tutorial/tutorial_run.h"

namespace zol::tutorial {

namespace {

const char* const blank_line = "                                                               ";
const char* const choosing_key_bar =
    " <ESC> EXIT :  <F1> HELP :  <F2> HINT :  <F8> STATUS       \n";
const char* const continue_line = " <SPACE BAR> CONTINUE                                      \n";
const char* const review_key_bar = " <ESC> EXIT :  <F1> HELP :  <F5> SOLUTION :  <F8> STATUS\n";

// Rows 20 to 22 serve both stages, so each stage wipes them before writing its own lines;
// otherwise the end of a longer old line could stay visible.
void blank_answer_rows() {
    for (int row = 20; row <= 22; ++row) {
        window_xy(frame_window, row, 0);
        window_puts(frame_window, blank_line, attr::normal);
    }
}

// Keeps the low byte, so Esc and space can be tested as plain characters: 0x3920 gives 0x20, a
// space. Function keys are compared by their whole code instead.
int character_of(int key_code) {
    return key_code & 0xFF;
}

// F1, F8 and F9 do the same in both stages, but F9 shows only the figures the stage has: those
// with a note while choosing, the solutions' figures too once the answer is in.
void help_summary_or_figure(const TutorialRun& run, int key_code, int graph_number,
                            int last_graph) {
    switch (key_code) {
        case key::f1:
            show_help_page(run.help, 1);
            break;
        case key::f8:
            show_topic_summary(run, summary_on_request);
            break;
        case key::f9:
            show_figure_on_request(GraphProgram::tutorial, graph_number, last_graph,
                                   run.header.question_number, run.graphs_unavailable);
            break;
        default:
            break;
    }
}

}  // namespace

void draw_answer_area(const TutorialRun& run) {
    blank_answer_rows();
    // Any letter set other than 1 is passed on as 0.
    write_answer_area(run.header.letter_set == 1 ? 1 : 0, false);
    window_puts(frame_window, choosing_key_bar, attr::normal);
}

int choose_answer(TutorialRun& run, int graph_number, const char* keys) {
    const MarkSelector selector{0, answer_brackets(letter_answer_brackets), keys, key::left,
                                key::right};
    // A question answered in an earlier run starts on the bracket of that answer.
    const int cursor = answer_start_place(run.scores, run.header.question_number, false);
    // F2 hands hint_asked back for the caller to act on, while help, status and figure are dealt
    // with in place and choosing goes on.
    return choose_with_mark(selector, cursor, question_escape, [&](int key) -> int {
        if (key == key::f2) {
            return hint_asked;
        }
        help_summary_or_figure(run, key, graph_number, last_figure_with_note);
        return keep_choosing;
    });
}

// Returns question_escape for Esc or ch::space to go on. The solution window may still be open
// then, with run.solution_shown true; this function doesn't close it on leaving.
int review_answer(TutorialRun& run, int solution_lines, int my_answer, int correct_answer,
                  int graph_number) {
    blank_answer_rows();
    window_xy(frame_window, 21, 0);
    window_puts(frame_window, continue_line, attr::normal);
    window_xy(frame_window, 22, 0);
    window_puts(frame_window, review_key_bar, attr::normal);
    for (;;) {
        const int key_code = wait_for_key(0, "\x1b ", {key::f1, key::f5, key::f8, key::f9});
        const int c = character_of(key_code);
        if (c == ch::escape) {
            return question_escape;
        }
        if (c == ch::space) {
            return ch::space;
        }
        // F5 toggles the solution: with the flag false the first press opens the window and sets
        // it, and the second closes the window and clears it. The flag must change together with
        // the window, or the next press would take the wrong branch.
        if (key_code == key::f5) {
            if (run.solution_shown) {
                close_window(solution_window, 1);
            } else {
                show_solution(run, solution_lines, my_answer, correct_answer);
            }
            run.solution_shown = !run.solution_shown;
            continue;
        }
        help_summary_or_figure(run, key_code, graph_number, last_graph_number);
    }
}

}  // namespace zol::tutorial
