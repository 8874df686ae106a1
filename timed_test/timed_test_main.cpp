#include <cstdio>

#include "platform/vpc.h"
#include "shared/bank_walk.h"
#include "shared/help_pages.h"
#include "shared/question_program.h"
#include "shared/score_io.h"
#include "support/exit_status.h"
#include "support/windows.h"
#include "timed_test/timed_test_run.h"

namespace zol::timed_test {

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
    delete[] timed_test_run.help.lines;
    timed_test_run = TimedTestRun{};
}

void start_up() {
    std::snprintf(timed_test_run.title, sizeof timed_test_run.title, "%s",
                  " ZOL MATH - [Test Mode] ");
    timed_test_run.graphs_unavailable = !begin_question_program(
        timed_test_run.walk, timed_test_run.help, "zol_m.hlp", timed_test_run.title);
    timed_test_run.timer_shown = 1;
    // Bank file loads never cost test time.
    timed_test_run.walk.deadline = &timed_test_run.test_deadline;
    make_window(status_window, " SESSION STATUS ", 16, 10, 23, 62, 1);
    show_window(frame_window);

    help_file(timed_test_run.help);
    read_scores(timed_test_run.scores, ScoreRead::whole);
    show_help_page(timed_test_run.help, 0);
}

// After the last question: Esc at the prompt ends the run, the space bar starts the review.
void end_of_pass() {
    show_test_status(status_end_of_questions, "");
    walk_to(timed_test_run.walk, 1, 0);
}

void previous() {
    if (walk_back(timed_test_run.walk) == WalkStep::before_first) {
        show_test_status(status_first_question, "");
    }
}

void next() {
    const WalkStep step = walk_forward(timed_test_run.walk);
    // Only the last bank file may end early; its missing records end the pass.
    if (step == WalkStep::past_last ||
        (step == WalkStep::missing_record && timed_test_run.walk.bank_file == bank_count)) {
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

    const int question = first_unanswered(timed_test_run.scores);
    if (question == 0) {
        show_test_status(status_already_complete, "");
        vpc::terminate(exit_normal);
    }
    walk_to_question(timed_test_run.walk, question);
    // The clock starts with the first question: the instructions and the first load are free.
    timed_test_run.test_deadline = vpc::calendar_seconds() + timed_test_run.scores.time_left;
    vpc::set_hangup_handler(end_run_on_hangup);

    // A resumed run whose next question lies past a short last bank file is at the pass's end.
    if (timed_test_run.walk.record_line == 0) {
        end_of_pass();
    }
    for (;;) {
        const int result = ask_test_question();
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

}  // namespace zol::timed_test
