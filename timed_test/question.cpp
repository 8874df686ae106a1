#include <cstdio>
#include <cstring>

#include "formats/question_tables.h"
#include "platform/vpc.h"
#include "shared/figure.h"
#include "shared/help_pages.h"
#include "support/attributes.h"
#include "support/exit_status.h"
#include "support/keys.h"
#include "support/screen.h"
#include "support/windows.h"
#include "timed_test/timed_test_run.h"

namespace {

const char* const letter_lines[2] = {
    " SKIP    A      B      C      D      E",
    " SKIP    F      G      H      J      K",
};
const char* const key_sets[2] = {"sabcde", "sfghjk"};
const char* const bracket_line = " [ ]    [ ]    [ ]    [ ]    [ ]    [ ]  \n";
const char* const key_line =
    " <ESC> EXIT :  <F1> HELP :  <F3> PREVIOUS :  <F7> TIMER :  <F8> STATUS\n";
const char* const separator =
    "===========================================================================";

void write_at(int row, int col, const char* text, int attribute) {
    window_xy(0, row, col);
    window_puts(0, text, attribute);
}

// The marks stand one row below the letter line, inside the brackets.
void draw_mark(int row, int position, char mark, int attribute) {
    window_xy(0, row + 1, timed_test_run.answer_columns[position]);
    window_putchar(0, mark, attribute);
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

bool valid_question(int question_number) {
    return question_number >= 1 && question_number <= 60;
}

}  // namespace

int choose_test_answer(int row, int graph_number, const char* key_set) {
    const int slot = timed_test_run.question_number - 1;
    const int stored =
        valid_question(timed_test_run.question_number) ? timed_test_run.scores.answers[slot] : 0;
    // Only codes 1 to 5 name a choice; skipped, empty and foreign codes all start on SKIP.
    int position = stored >= 1 && stored <= 5 ? stored : 0;
    draw_mark(row, position, 'X', attr::cyan);
    for (;;) {
        wait_for_answer_key();
        const int key = window_getche(0);
        draw_mark(row, position, ' ', attr::normal);
        const int c = key & 0xFF;
        if (c != 0) {
            const int lower = c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
            const int found = char_position(key_set, static_cast<char>(lower));
            if (found > 0) {
                return found - 1;
            }
            if (c == 13) {
                return position;
            }
            if (c == 27) {
                return exit_test;
            }
            if (c == ' ') {
                ++position;
            }
        } else {
            switch (key) {
                case key::f1:
                    show_help_page(timed_test_run.help, 1);
                    break;
                case key::f3:
                    return previous_question;
                case key::f7:
                    timed_test_run.timer_shown =
                        static_cast<std::int16_t>(-timed_test_run.timer_shown);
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
                case key::left:
                    --position;
                    break;
                case key::right:
                    ++position;
                    break;
                default:
                    break;
            }
        }
        if (position >= timed_test_run.answer_positions) {
            position = 0;
        } else if (position < 0) {
            position = timed_test_run.answer_positions - 1;
        }
        draw_mark(row, position, 'X', attr::cyan);
    }
}

int ask_test_question(int record_line) {
    std::snprintf(timed_test_run.header_copy, sizeof timed_test_run.header_copy, "%s",
                  bank_line(timed_test_run.question_buffer, record_line));
    const RecordHeader header = read_record_header(timed_test_run.header_copy);
    timed_test_run.question_number = static_cast<std::int16_t>(header.question_number);
    const int letter_set = header.letter_set == 1 ? 1 : 0;

    write_at(20, 0, letter_lines[letter_set], attr::normal);
    write_at(21, 0, bracket_line, attr::normal);
    window_puts(0, key_line, attr::normal);
    timed_test_run.answer_positions = 6;

    char number[16];
    std::snprintf(number, sizeof number, " %02d ", timed_test_run.question_number);
    write_at(0, 1, "QUESTION: ", attr::normal);
    write_at(0, 11, number, attr::cyan);
    write_at(1, 1, "STUDENT: ", attr::normal);
    window_xy(0, 1, 12);
    window_puts_text(0, timed_test_run.scores.student_name, attr::cyan);
    write_at(0, 48, "TOPIC: ", attr::normal);
    write_at(0, 54, topic_name(header.topic_number), attr::cyan);
    write_at(2, 1, separator, attr::normal);

    make_window(1, "", 4, 1, header.text_lines + 5, 77, 0);
    show_window(1);
    window_xy(1, 0, 0);
    for (int k = 1; k <= header.text_lines; ++k) {
        window_puts(1, bank_line(timed_test_run.question_buffer, record_line + k), attr::cyan);
    }
    const bool has_figure = header.graph_number >= 1 && header.graph_number <= 19;
    if (has_figure && !timed_test_run.graphs_unavailable) {
        write_at(header.text_lines + 4, 32, " <F9> GRAPH ", attr::light_magenta);
    } else if (has_figure) {
        write_at(header.text_lines + 4, 26, " (SEE MANUAL for GRAPH) ", attr::light_magenta);
    }

    int result = choose_test_answer(20, header.graph_number, key_sets[letter_set]);
    if (result == 0) {
        result = 9;
    }
    // A record whose number lies outside the test has no slot to store into.
    if (result > 0 && valid_question(timed_test_run.question_number)) {
        timed_test_run.scores.answers[timed_test_run.question_number - 1] =
            static_cast<std::int16_t>(result);
    }
    close_window(1, 1);
    return result;
}
