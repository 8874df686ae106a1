#include <cstdio>
#include <cstring>

#include "platform/vpc.h"
#include "shared/answers.h"
#include "shared/figure.h"
#include "shared/help_pages.h"
#include "shared/question_screen.h"
#include "support/attributes.h"
#include "support/exit_status.h"
#include "support/keys.h"
#include "support/mark_selector.h"
#include "support/screen.h"
#include "support/windows.h"
#include "timed_test/timed_test_run.h"

namespace zol::timed_test {

namespace {

const char* const letter_lines[2] = {
    " SKIP    A      B      C      D      E",
    " SKIP    F      G      H      J      K",
};
const char* const key_sets[2] = {"sabcde", "sfghjk"};
const char* const bracket_line = " [ ]    [ ]    [ ]    [ ]    [ ]    [ ]  \n";
const char* const key_line =
    " <ESC> EXIT :  <F1> HELP :  <F3> PREVIOUS :  <F7> TIMER :  <F8> STATUS\n";

void write_at(int row, int col, const char* text, int attribute) {
    window_xy(frame_window, row, col);
    window_puts(frame_window, text, attribute);
}

// The time up to the next change of the shown second: the loop sleeps until then unless a key
// comes first, so the clock ticks every second while the processor stays idle.
int milliseconds_to_next_second() {
    return static_cast<int>(1000 - vpc::clock_milliseconds() % 1000);
}

void show_clock() {
    char clock[16];
    std::snprintf(clock, sizeof clock, "%2d%s%02d\n", timed_test_run.scores.time_left / 60, ":",
                  timed_test_run.scores.time_left % 60);
    write_at(1, 48, "TIME:", attr::normal);
    write_at(1, 55, clock, attr::light_red);
}

[[noreturn]] void end_of_time() {
    timed_test_run.time_expired = 1;
    save_test_scores();
    // The file holds the run's end now; a hang-up at the banner has nothing more to save.
    vpc::set_hangup_handler(nullptr);
    show_test_status(status_time_expired, "");
    vpc::terminate(exit_normal);
}

// Waits for a key, redrawing the clock whenever its second changes, and ends the test when the
// deadline has passed. The clock is looked at once more when the key comes, so the time left is
// that of the keystroke.
void wait_for_answer_key() {
    bool key_waiting = false;
    for (;;) {
        const std::int32_t now = vpc::calendar_seconds();
        if (now > timed_test_run.test_deadline) {
            end_of_time();
        }
        timed_test_run.scores.time_left =
            static_cast<std::int16_t>(timed_test_run.test_deadline - now);
        if (timed_test_run.timer_shown == 1) {
            show_clock();
        }
        if (key_waiting) {
            return;
        }
        key_waiting = vpc::wait_key(milliseconds_to_next_second());
    }
}

void show_time_left_status() {
    std::int32_t left = timed_test_run.test_deadline - vpc::calendar_seconds();
    // The second may have turned since the last look at the clock; the next one ends the test.
    if (left < 0) {
        left = 0;
    }
    timed_test_run.scores.time_left = static_cast<std::int16_t>(left);
    char text[32];
    std::snprintf(text, sizeof text, "%s %2d%s%02d\n",
                  "TIME LEFT:", timed_test_run.scores.time_left / 60, ":",
                  timed_test_run.scores.time_left % 60);
    show_test_status(status_counts, text);
}

void show_graph(int graph_number) {
    if (graph_number < 1 || graph_number > 19 || timed_test_run.graphs_unavailable) {
        return;
    }
    // Figure numbers 11 to 19 are announced but have no picture in this program.
    const char* file = graph_file_name(GraphProgram::test, graph_number);
    if (file == nullptr) {
        return;
    }
    load_graph(file, graph_number, timed_test_run.question_number, GraphProgram::test);
}

}  // namespace

int choose_test_answer(int graph_number, const char* key_set) {
    const MarkSelector selector{0,
                                answer_brackets(most_answer_brackets),
                                key_set,
                                key::left,
                                key::right,
                                true,
                                wait_for_answer_key};
    const int stored = stored_answer(timed_test_run.scores, timed_test_run.question_number);
    // Only codes 1 to 5 name a choice; skipped, empty and foreign codes all start on SKIP.
    const int position = stored >= 1 && stored <= 5 ? stored : 0;
    return choose_with_mark(selector, position, exit_test, [&](int key) {
        switch (key) {
            case key::f1:
                show_help_page(timed_test_run.help, 1);
                break;
            case key::f3:
                return previous_question;
            case key::f7:
                timed_test_run.timer_shown = static_cast<std::int16_t>(-timed_test_run.timer_shown);
                if (timed_test_run.timer_shown == -1) {
                    write_at(1, 48, "                ", attr::normal);
                }
                break;
            case key::f8:
                show_time_left_status();
                break;
            case key::f9:
                show_graph(graph_number);
                break;
            default:
                break;
        }
        return keep_choosing;
    });
}

int ask_test_question() {
    const RecordHeader header = current_header(timed_test_run.walk);
    timed_test_run.question_number = static_cast<std::int16_t>(header.question_number);
    const int letter_set = header.letter_set == 1 ? 1 : 0;

    write_at(20, 0, letter_lines[letter_set], attr::normal);
    write_at(21, 0, bracket_line, attr::normal);
    window_puts(frame_window, key_line, attr::normal);
    draw_question_screen(timed_test_run.walk, header, timed_test_run.scores.student_name,
                         timed_test_run.graphs_unavailable);

    int result = choose_test_answer(header.graph_number, key_sets[letter_set]);
    if (result == 0) {
        result = answer_skipped;
    }
    if (result > 0) {
        // On disk at once, with the time left at the keystroke, so that a kill loses at most
        // the answer being given.
        store_answer(timed_test_run.scores, timed_test_run.question_number, result);
        save_test_scores();
    }
    close_window(question_text_window, 1);
    return result;
}

}  // namespace zol::timed_test
