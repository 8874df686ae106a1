/*
 * Takes one question from its first drawing to the closing of its windows, with all state in the
 * global tutorial_run. ask_question fills the header there first, because the drawing helpers read
 * it from the run. Window 1 holds the question text, window 2 the solution and window 3 the hint.
 * A record is its header line, then text, solution and hint lines, so each part's start is a sum
 * of the counts before it.
 */
#include "tutorial/question_screen.h"

#include <cstdio>
#include <string>

#include "formats/question_tables.h"
#include "shared/figure.h"
#include "support/attributes.h"
#include "support/windows.h"
#include "tutorial/tutorial_run.h"

namespace {

// k counts lines of the whole buffer, not of the current record, so callers add the record's start
// line.
const char* line_at(int k) {
    return bank_line(tutorial_run.question_buffer.get(), k);
}

// Writes lines first to first + count - 1 of the question buffer, each ending with its own line
// feed, so that they follow one another down the window.
void write_lines(int n, int first, int count, int attribute) {
    for (int k = first; k < first + count; ++k) {
        window_puts(n, line_at(k), attribute);
    }
}

// The reference to exactly seven elements makes the compiler refuse a table of another size, so
// slot 6 exists.
void count_topic(std::int16_t (&counts)[7], int topic_number) {
    // A header with a topic outside the six counts nowhere rather than beside the table.
    if (topic_number >= 1 && topic_number <= 6) {
        ++counts[topic_number];
    }
}

void write_header_rows() {
    const RecordHeader& h = tutorial_run.header;
    char number[16];
    std::snprintf(number, sizeof number, " %02d ", h.question_number);
    window_xy(0, 0, 1);
    window_puts(0, "QUESTION: ", attr::normal);
    window_xy(0, 0, 11);
    window_puts(0, number, attr::cyan);
    window_xy(0, 1, 1);
    window_puts(0, "STUDENT: ", attr::normal);
    window_xy(0, 1, 12);
    window_puts_text(0, tutorial_run.scores.student_name, attr::cyan);
    window_xy(0, 0, 48);
    window_puts(0, "TOPIC: ", attr::normal);
    window_xy(0, 0, 54);
    window_puts(0, topic_name(h.topic_number), attr::cyan);
    window_xy(0, 2, 1);
    window_puts(0, std::string(75, '=').c_str(), attr::normal);
}

void write_graph_note() {
    const RecordHeader& h = tutorial_run.header;
    if (h.graph_number < 1 || h.graph_number > 19) {
        return;
    }
    if (tutorial_run.graphs_unavailable) {
        window_xy(0, h.text_lines + 4, 26);
        window_puts(0, " (SEE MANUAL for GRAPH) ", attr::light_magenta);
    } else {
        window_xy(0, h.text_lines + 4, 32);
        window_puts(0, " <F9> GRAPH ", attr::light_magenta);
    }
}

void open_hint(int start_line) {
    const RecordHeader& h = tutorial_run.header;
    // The bottom edge stays at row 20 and the top rises with the text: 4 hint lines give rows 15
    // to 20, two more than the text needs, for the border.
    make_window(3, " HINT ", 19 - h.hint_lines, 1, 20, 77, 1);
    show_window(3);
    clear_window(3);
    // Without lines the box has no interior to put the cursor in; it stays an empty box.
    if (h.hint_lines <= 0) {
        return;
    }
    window_xy(3, 0, 0);
    write_lines(3, start_line + h.text_lines + h.solution_lines + 1, h.hint_lines, 13);
}

}  // namespace

int ask_question(int start_line) {
    TutorialRun& run = tutorial_run;
    run.header_line = start_line;
    run.header = read_record_header(line_at(start_line));
    const RecordHeader& h = run.header;
    // An Esc return can leave either flag set, so both are cleared for each new question.
    run.hint_shown = false;
    run.solution_shown = false;

    draw_answer_area();
    write_header_rows();
    // Counted on display, so a question left with Esc before any choice still counts as seen.
    count_topic(run.topic_seen, h.topic_number);

    make_window(1, "", 4, 1, h.text_lines + 5, 77, 0);
    show_window(1);
    window_xy(1, 0, 0);
    write_lines(1, start_line + 1, h.text_lines, 3);
    write_graph_note();

    int answer_code = 0;
    for (;;) {
        const int choice = choose_answer(h.graph_number, choice_keys(h.letter_set));
        if (choice == -99) {
            return -99;
        }
        // F2 toggles the hint and stays in the loop; only a choice or Esc ends this stage.
        if (choice == 99) {
            if (run.hint_shown) {
                close_window(3, 1);
            } else {
                open_hint(start_line);
            }
            run.hint_shown = !run.hint_shown;
            continue;
        }
        // Choices 0 to 4 become codes 1 to 5, the numbering that correct_answer is compared in.
        answer_code = choice + 1;
        // Stored before anything else, so that Esc or a hang-up from here on keeps it.
        if (h.question_number >= 1 && h.question_number <= 60) {
            // Question 1 goes to slot 0 and question 60 to slot 59; a number outside that range is
            // not stored, but the question still runs on.
            run.scores.answers[h.question_number - 1] = static_cast<std::int16_t>(answer_code);
        }
        break;
    }
    // The hint box covers the same bottom rows as the solution box, so it goes before the solution
    // opens.
    if (run.hint_shown) {
        close_window(3, 1);
        run.hint_shown = false;
    }
    if (answer_code == h.correct_answer) {
        count_topic(run.topic_correct, h.topic_number);
    }
    // Reveals the answer, so it has to wait until the choice is stored; window 1 must still be
    // open.
    mark_correct_letter(h.correct_answer);
    show_solution(h.solution_lines, answer_code, h.correct_answer);
    run.solution_shown = true;

    if (review_answer(h.solution_lines, answer_code, h.correct_answer, h.graph_number) == -99) {
        return -99;
    }
    // F5 during the review can hide the solution, so the flag decides whether window 2 still needs
    // closing.
    if (run.solution_shown) {
        close_window(2, 1);
        run.solution_shown = false;
    }
    close_window(1, 1);
    return answer_code;
}

void mark_correct_letter(int correct_answer) {
    const RecordHeader& h = tutorial_run.header;
    window_xy(1, h.key_row, h.key_column);
    window_puts(1, choice_letter(correct_answer, h.letter_set), attr::reverse);
}

void show_solution(int solution_lines, int my_answer, int correct_answer) {
    TutorialRun& run = tutorial_run;
    const int letter_set = run.header.letter_set;
    // Both letters come from the question's own letter set, the one that also supplied the keys
    // offered.
    std::snprintf(run.solution_title, sizeof run.solution_title, "%s%s%s%s%s", " MY CHOICE ",
                  choice_letter(my_answer, letter_set), ":", " CORRECT CHOICE ",
                  choice_letter(correct_answer, letter_set));
    const int attribute = my_answer == correct_answer ? attr::light_green : attr::light_red;
    make_window(2, run.solution_title, 19 - solution_lines, 2, 20, 76, 1);
    show_window(2);
    clear_window(2);
    // An empty solution still leaves the titled box on screen, so the student sees both letters.
    if (solution_lines <= 0) {
        return;
    }
    window_xy(2, 0, 0);
    // The solution follows the question text in the record.
    write_lines(2, run.header_line + run.header.text_lines + 1, solution_lines, attribute);
}
