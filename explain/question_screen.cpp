/*
 * Shows one record of the question bank and serves its solution box until the user moves on.
 * explain_question parses the header line, asks filter_and_search whether the record fits, then
 * draws header, text and choices and loops on question_keys. The helpers take the student's name,
 * the mode, the bank text and the solution flag from the shared explain_run.
 */
#include <cstdio>
#include <cstring>

#include "explain/explain_run.h"
#include "formats/question_tables.h"
#include "support/attributes.h"
#include "support/windows.h"

namespace {

const char* const mode_names[3] = {"ALL ", "CORRECT ", "INCORRECT "};
// Wide enough to cover the longest mode name, so a shorter one leaves no trace of it.
const char* const mode_blank = "          ";

void write_at(int window, int row, int col, const char* text, int attribute) {
    window_xy(window, row, col);
    window_puts(window, text, attribute);
}

void write_header(const RecordHeader& h) {
    const ExplainRun& run = explain_run;
    char number[16];
    // Question 7 becomes " 07 ", so one- and two-digit numbers fill the same four columns and
    // cover the previous one.
    std::snprintf(number, sizeof number, " %02d ", h.question_number);
    write_at(0, 0, 1, "QUESTION: ", attr::normal);
    write_at(0, 0, 11, number, attr::cyan);
    write_at(0, 1, 1, "STUDENT: ", attr::normal);
    window_xy(0, 1, 12);
    window_puts_text(0, run.scores.student_name, attr::cyan);
    write_at(0, 1, 48, "MODE: ", attr::normal);
    write_at(0, 1, 55, mode_blank, attr::cyan);
    write_at(0, 1, 55, mode_names[run.review_mode], attr::cyan);
    write_at(0, 0, 48, "TOPIC: ", attr::normal);
    write_at(0, 0, 54, topic_name(h.topic_number), attr::cyan);
    char rule[76];
    std::memset(rule, '=', 75);
    // memset writes only the 75 signs, so the terminator needs its own step.
    rule[75] = '\0';
    write_at(0, 2, 1, rule, attr::normal);
}

void write_lines(int window, int first_line, int count, int attribute) {
    const ExplainRun& run = explain_run;
    for (int k = 0; k < count; ++k) {
        window_puts(window, bank_line(run.question_buffer.get(), first_line + k), attribute);
    }
}

void toggle_solution(int first_line, int lines, int colour) {
    ExplainRun& run = explain_run;
    if (!run.solution_shown) {
        // The top row moves up with the length and leaves two rows more than the text: 5 lines
        // give rows 14 to 20.
        make_window(2, " SOLUTION ", 19 - lines, 1, 20, 77, 1);
        show_window(2);
        clear_window(2);
        window_xy(2, 0, 0);
        write_lines(2, first_line, lines, colour);
        run.solution_shown = true;
    } else {
        close_window(2, 1);
        run.solution_shown = false;
    }
}

}  // namespace

int explain_question(int record_line) {
    ExplainRun& run = explain_run;
    std::memset(run.header_copy, 0, sizeof run.header_copy);
    // strncpy adds no terminator when the line fills its limit; the zeroed last byte supplies it.
    std::strncpy(run.header_copy, bank_line(run.question_buffer.get(), record_line),
                 sizeof run.header_copy - 1);
    run.header = read_record_header(run.header_copy);
    const RecordHeader& h = run.header;
    const int t = h.text_lines;
    const int n = h.solution_lines;

    const int outcome = filter_and_search(h);
    if (outcome != 0) {
        return outcome;
    }

    write_header(h);
    make_window(1, "", 4, 1, t + 5, 77, 0);
    show_window(1);
    window_xy(1, 0, 0);
    write_lines(1, record_line + 1, t, 3);
    // A number outside 1 to 19, such as 0, means no graph note for this question.
    if (h.graph_number >= 1 && h.graph_number <= 19) {
        if (!run.graphs_unavailable) {
            write_at(0, t + 4, 32, " <F9> GRAPH ", attr::light_magenta);
        } else {
            write_at(0, t + 4, 26, " (SEE MANUAL for GRAPH) ", attr::light_magenta);
        }
    }
    window_xy(0, 23, 76);
    const int solution_first = record_line + t + 1;
    const int answer = answer_of(h.question_number);
    show_choices(h.correct_answer, answer);
    // A skipped answer differs from the correct one too, so its solution is red.
    const int colour = answer == h.correct_answer ? attr::light_green : attr::light_red;

    run.solution_shown = false;
    int result = question_keys(h.graph_number);
    while (result == key_solution) {
        toggle_solution(solution_first, n, colour);
        result = question_keys(h.graph_number);
    }
    // Space, F3 or Esc can arrive while the solution is open. It was opened after window 1, so it
    // is closed first.
    if (run.solution_shown) {
        close_window(2, 1);
        run.solution_shown = false;
    }
    close_window(1, 1);
    return result;
}
