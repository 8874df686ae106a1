#include <cstdio>

#include "platform/vpc.h"
#include "shared/bank_io.h"
#include "shared/figure.h"
#include "shared/help_pages.h"
#include "shared/score_io.h"
#include "support/exit_status.h"
#include "support/screen.h"
#include "support/windows.h"
#include "timed_test/timed_test_run.h"

TimedTestRun timed_test_run;

namespace {

// A closed terminal or a shutdown ends the run as Esc does, with the time really left: the
// student never loses a run's answers to a closed window.
void end_run_on_hangup() {
    const std::int32_t now = vpc::calendar_seconds();
    if (now > timed_test_run.test_deadline) {
        timed_test_run.time_expired = 1;
    } else {
        timed_test_run.scores.time_left =
            static_cast<std::int16_t>(timed_test_run.test_deadline - now);
    }
    save_test_scores();
}

// Each run starts from nothing; buffers of an earlier run in the same process are given back.
void start_afresh() {
    delete[] timed_test_run.question_buffer;
    delete[] timed_test_run.help.lines;
    timed_test_run = TimedTestRun{};
}

void load_bank_file(int bank_file, std::int32_t* deadline) {
    timed_test_run.bank_file = static_cast<std::int16_t>(bank_file);
    read_bank_file(timed_test_run.question_buffer, bank_file_names[bank_file],
                   timed_test_run.question_start, deadline);
}

void go_to_record(int record_index) {
    timed_test_run.record_index = static_cast<std::int16_t>(record_index);
    timed_test_run.record_line = timed_test_run.question_start[record_index];
}

void start_up() {
    timed_test_run.graphs_unavailable = !start_screen(true);
    for (int k = 0; k < 6; ++k) {
        timed_test_run.answer_columns[k] = static_cast<std::int16_t>(7 * k + 2);
    }
    timed_test_run.timer_shown = 1;
    timed_test_run.question_buffer = allocate_question_buffer();
    timed_test_run.help = make_help_table("zol_m.hlp", 50);

    clear_screen();
    vpc::bios_set_cursor(0, 0);
    std::snprintf(timed_test_run.title, sizeof timed_test_run.title, "%s",
                  " ZOL MATH - [Test Mode] ");
    make_window(0, timed_test_run.title, 0, 0, 24, 78, 1);
    make_window(4, "", 1, 4, 23, 77, 1);
    make_window(6, " SESSION STATUS ", 16, 10, 23, 62, 1);
    make_graph_save_window();
    show_window(0);

    help_file(timed_test_run.help);
    read_scores(timed_test_run.scores, ScoreRead::whole);
    show_help_page(timed_test_run.help, 0);
}

// The first question without an answer code; -1 when every slot holds one.
int first_open_slot() {
    for (int i = 0; i < 60; ++i) {
        if (timed_test_run.scores.answers[i] == 0) {
            return i;
        }
    }
    return -1;
}

// After the last question: Esc at the prompt ends the run, the space bar starts the review.
void end_of_pass() {
    show_test_status(status_end_of_questions, "");
    load_bank_file(1, &timed_test_run.test_deadline);
    go_to_record(0);
}

void previous() {
    if (timed_test_run.record_index - 1 >= 0) {
        go_to_record(timed_test_run.record_index - 1);
    } else if (timed_test_run.bank_file - 1 >= 1) {
        load_bank_file(timed_test_run.bank_file - 1, &timed_test_run.test_deadline);
        go_to_record(14);
    } else {
        timed_test_run.bank_file = 1;
        go_to_record(0);
        show_test_status(status_first_question, "");
    }
}

void next() {
    if (timed_test_run.record_index + 1 > 14) {
        if (timed_test_run.bank_file + 1 > 4) {
            end_of_pass();
            return;
        }
        load_bank_file(timed_test_run.bank_file + 1, &timed_test_run.test_deadline);
        go_to_record(0);
    } else {
        go_to_record(timed_test_run.record_index + 1);
    }
    // Only the last bank file may end early; its missing records end the pass.
    if (timed_test_run.record_line == 0 && timed_test_run.bank_file == 4) {
        end_of_pass();
    }
}

}  // namespace

void save_test_scores() {
    write_scores(timed_test_run.scores, ScoreStatus::test, timed_test_run.time_expired != 0);
}

void timed_test_main() {
    start_afresh();
    start_up();

    const int slot = first_open_slot();
    if (slot < 0) {
        show_test_status(status_already_complete, "");
        vpc::terminate(exit_normal);
    }
    load_bank_file(slot / 15 + 1, nullptr);
    go_to_record(slot % 15);
    // The clock starts with the first question: the instructions and the first load are free.
    timed_test_run.test_deadline = vpc::calendar_seconds() + timed_test_run.scores.time_left;
    vpc::set_hangup_handler(end_run_on_hangup);

    // A resumed run whose next question lies past a short last bank file is at the pass's end.
    if (timed_test_run.record_line == 0) {
        end_of_pass();
    }
    for (;;) {
        const int result = ask_test_question(timed_test_run.record_line);
        if (result == exit_test) {
            save_test_scores();
            vpc::terminate(exit_normal);
        }
        if (result == previous_question) {
            previous();
        } else {
            next();
        }
    }
}
