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

const char* const key_sets[2] = {"sabcde", "sfghjk"};
const char* const key_line =
    " <ESC> EXIT :  <F1> HELP :  <F3> PREVIOUS :  <F7> TIMER :  <F8> STATUS\n";

// The time up to the next change of the shown second: the loop sleeps until then unless a key
// comes first, so the clock ticks every second while the processor stays idle.
int milliseconds_to_next_second() {
    return static_cast<int>(1000 - vpc::clock_milliseconds() % 1000);
}

void show_clock(const TimedTestRun& run) {
    char clock[16];
    std::snprintf(clock, sizeof clock, "%2d%s%02d\n", run.scores.time_left / 60, ":",
                  run.scores.time_left % 60);
    write_at(frame_window, 1, 48, "TIME:", attr::normal);
    write_at(frame_window, 1, 55, clock, attr::light_red);
}

[[noreturn]] void end_of_time(TimedTestRun& run) {
    run.time_expired = 1;
    save_test_scores(run);
    // The file holds the run's end now; a hang-up at the banner has nothing more to save.
    vpc::set_hangup_handler(nullptr);
    show_test_status(run, status_time_expired, "");
    vpc::terminate(exit_normal);
}

// Waits for a key, redrawing the clock whenever its second changes, and ends the test when the
// deadline has passed. The clock is looked at once more when the key comes, so the time left is
// that of the keystroke.
void wait_for_answer_key(TimedTestRun& run) {
    bool key_waiting = false;
    for (;;) {
        const std::int32_t now = vpc::calendar_seconds();
        if (now > run.test_deadline) {
            end_of_time(run);
        }
        run.scores.time_left = static_cast<std::int16_t>(run.test_deadline - now);
        if (run.timer_shown == 1) {
            show_clock(run);
        }
        if (key_waiting) {
            return;
        }
        key_waiting = vpc::wait_key(milliseconds_to_next_second());
    }
}

void show_time_left_status(TimedTestRun& run) {
    std::int32_t left = run.test_deadline - vpc::calendar_seconds();
    // The second may have turned since the last look at the clock; the next one ends the test.
    if (left < 0) {
        left = 0;
    }
    run.scores.time_left = static_cast<std::int16_t>(left);
    char text[32];
    std::snprintf(text, sizeof text, "%s %2d%s%02d\n", "TIME LEFT:", run.scores.time_left / 60, ":",
                  run.scores.time_left % 60);
    show_test_status(run, status_counts, text);
}

}  // namespace

int choose_test_answer(TimedTestRun& run, int graph_number, const char* key_set) {
    const MarkSelector selector{
        0,    answer_brackets(most_answer_brackets), key_set, key::left, key::right,
        true, [&run] { wait_for_answer_key(run); }};
    const int position = answer_start_place(run.scores, run.question_number, true);
    return choose_with_mark(selector, position, exit_test, [&](int key) {
        switch (key) {
            case key::f1:
                show_help_page(run.help, 1);
                break;
            case key::f3:
                return previous_question;
            case key::f7:
                run.timer_shown = static_cast<std::int16_t>(-run.timer_shown);
                if (run.timer_shown == -1) {
                    write_at(frame_window, 1, 48, "                ", attr::normal);
                }
                break;
            case key::f8:
                show_time_left_status(run);
                break;
            case key::f9:
                // Figure numbers 11 to 19 are announced but have no picture in this program.
                show_figure_on_request(GraphProgram::test, graph_number, last_figure_with_note,
                                       run.question_number, run.graphs_unavailable);
                break;
            default:
                break;
        }
        return keep_choosing;
    });
}

int ask_test_question(TimedTestRun& run) {
    const RecordHeader header = current_header(run.walk);
    run.question_number = static_cast<std::int16_t>(header.question_number);
    const int letter_set = header.letter_set == 1 ? 1 : 0;

    write_answer_area(letter_set, true);
    window_puts(frame_window, key_line, attr::normal);
    draw_question_screen(run.walk, header, run.scores.student_name, run.graphs_unavailable);

    int result = choose_test_answer(run, header.graph_number, key_sets[letter_set]);
    if (result == 0) {
        result = answer_skipped;
    }
    if (result > 0) {
        // On disk at once, with the time left at the keystroke, so that a kill loses at most
        // the answer being given.
        store_answer(run.scores, run.question_number, result);
        save_test_scores(run);
    }
    close_window(question_text_window, 1);
    return result;
}

}  // namespace zol::timed_test
