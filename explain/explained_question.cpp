/*
 * Takes the record under the walk through one viewing: reads its header, lets filter_and_search
 * decide whether it is shown, draws it and serves keys until the user moves or leaves. F5 comes
 * back from question_keys as key_solution and only toggles the solution box; any other result
 * closes the screen and goes back to the walk.
 */
#include "explain/explain_run.h"
#include "shared/answers.h"
#include "shared/question_screen.h"
#include "shared/text_windows.h"
#include "support/attributes.h"
#include "support/windows.h"

namespace zol::explain {

namespace {

const char* const mode_names[3] = {"ALL ", "CORRECT ", "INCORRECT "};
// Wide enough to cover the longest mode name, so a shorter one leaves no trace of it.
const char* const mode_blank = "          ";

// Beside the student's name on the header's second row: which answers are reviewed.
void write_review_mode(ExplainRun& run) {
    write_at(0, 1, 48, "MODE: ", attr::normal);
    write_at(0, 1, 55, mode_blank, attr::cyan);
    write_at(0, 1, 55, mode_names[run.review_mode], attr::cyan);
}

void toggle_solution(ExplainRun& run, int first_line, int lines, int colour) {
    if (!run.solution_shown) {
        open_bank_lines_box(run.walk, solution_window, " SOLUTION ",
                            explanation_solution_box(lines), first_line, lines, colour);
        run.solution_shown = true;
    } else {
        close_window(solution_window, 1);
        run.solution_shown = false;
    }
}

}  // namespace

int explain_question(ExplainRun& run) {
    // Kept in the run because question_keys takes the question number from it for the figure.
    run.header = current_header(run.walk);
    const RecordHeader& h = run.header;
    const int t = h.text_lines;
    const int n = h.solution_lines;

    const int outcome = filter_and_search(run, h);
    // Leaving before anything is drawn means a passed-over question has no screen to close.
    if (outcome != 0) {
        return outcome;
    }

    draw_question_screen(run.walk, h, run.scores.student_name, run.graphs_unavailable);
    write_review_mode(run);
    window_xy(frame_window, 23, 76);
    const int solution_first = run.walk.record_line + t + 1;
    const int answer = stored_answer(run.scores, h.question_number);
    show_choices(h, h.correct_answer, answer);
    const int colour = answer == h.correct_answer ? attr::light_green : attr::light_red;

    run.solution_shown = false;
    int result = question_keys(run, h.graph_number);
    while (result == key_solution) {
        toggle_solution(run, solution_first, n, colour);
        result = question_keys(run, h.graph_number);
    }
    close_question_screen(solution_window, run.solution_shown);
    return result;
}

}  // namespace zol::explain
