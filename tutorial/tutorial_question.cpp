#include "tutorial/tutorial_question.h"

#include <cstdio>

#include "formats/question_tables.h"
#include "shared/answers.h"
#include "shared/question_screen.h"
#include "shared/text_windows.h"
#include "support/attributes.h"
#include "support/windows.h"
#include "tutorial/answer_entry.h"
#include "tutorial/solution_window.h"
#include "tutorial/tutorial_run.h"

namespace zol::tutorial {

namespace {

void count_topic(std::int16_t (&counts)[7], int topic_number) {
    // A header with a topic outside the six counts nowhere rather than beside the table.
    if (topic_number >= 1 && topic_number <= 6) {
        ++counts[topic_number];
    }
}

void open_hint(TutorialRun& run) {
    const RecordHeader& h = run.header;
    // The hint follows the solution in the record.
    open_bank_lines_box(run.walk, hint_window, " HINT ", tutorial_hint_box(h.hint_lines),
                        run.walk.record_line + h.text_lines + h.solution_lines + 1, h.hint_lines,
                        attr::light_magenta);
}

// The correct letter in the question text, reversed.
void mark_correct_letter(const RecordHeader& h) {
    window_xy(question_text_window, h.key_row, h.key_column);
    window_puts(question_text_window, choice_letter(h.correct_answer, h.letter_set), attr::reverse);
}

}  // namespace

int ask_question(TutorialRun& run) {
    run.header = current_header(run.walk);
    const RecordHeader& h = run.header;
    run.hint_shown = false;
    run.solution_shown = false;

    draw_answer_area(run);
    draw_question_screen(run.walk, h, run.scores.student_name, run.graphs_unavailable);
    count_topic(run.topic_seen, h.topic_number);

    int answer_code = 0;
    for (;;) {
        const int choice = choose_answer(run, h.graph_number, choice_keys(h.letter_set));
        if (choice == question_escape) {
            return question_escape;
        }
        if (choice == hint_asked) {
            if (run.hint_shown) {
                close_window(hint_window, 1);
            } else {
                open_hint(run);
            }
            run.hint_shown = !run.hint_shown;
            continue;
        }
        answer_code = choice + 1;
        // Stored and saved before anything else, so that Esc, a hang-up or a kill from here on
        // keeps it.
        store_answer(run.scores, h.question_number, answer_code);
        save_tutorial_scores(run);
        break;
    }
    if (run.hint_shown) {
        close_window(hint_window, 1);
        run.hint_shown = false;
    }
    if (answer_code == h.correct_answer) {
        count_topic(run.topic_correct, h.topic_number);
    }
    mark_correct_letter(h);
    show_solution(run, h.solution_lines, answer_code, h.correct_answer);
    run.solution_shown = true;

    if (review_answer(run, h.solution_lines, answer_code, h.correct_answer, h.graph_number) ==
        question_escape) {
        return question_escape;
    }
    close_question_screen(solution_window, run.solution_shown);
    return answer_code;
}

}  // namespace zol::tutorial
