#include "platform/vpc.h"
#include "shared/bank_walk.h"
#include "shared/help_pages.h"
#include "shared/program_start.h"
#include "shared/question_program.h"
#include "shared/score_io.h"
#include "support/exit_status.h"
#include "support/windows.h"
#include "timed_test/timed_test_run.h"

namespace zol::timed_test {

namespace {

void start_up(TimedTestRun& run) {
    run.graphs_unavailable =
        !begin_question_program(run.walk, run.help, "zol_m.hlp", " ZOL MATH - [Test Mode] ");
    run.timer_shown = 1;
    // Bank file loads never cost test time.
    run.walk.deadline = &run.test_deadline;
    make_window(status_window, " SESSION STATUS ", 16, 10, 23, 62, 1);
    show_window(frame_window);

    read_help_and_scores(run.help, run.scores);
    show_help_page(run.help, 0);
}

// After the last question: Esc at the prompt ends the run, the space bar starts the review.
void end_of_pass(TimedTestRun& run) {
    show_test_status(run, status_end_of_questions, "");
    walk_to(run.walk, 1, 0);
}

void previous(TimedTestRun& run) {
    if (walk_back(run.walk) == WalkStep::before_first) {
        show_test_status(run, status_first_question, "");
    }
}

void next(TimedTestRun& run) {
    const WalkStep step = walk_forward(run.walk);
    // Only the last bank file may end early; its missing records end the pass.
    if (step == WalkStep::past_last ||
        (step == WalkStep::missing_record && run.walk.bank_file == bank_count)) {
        end_of_pass(run);
    }
}

}  // namespace

void timed_test_main() {
    // Each run starts from nothing, also when tests run the program several times in a process.
    TimedTestRun run;
    start_up(run);

    const int question = first_unanswered(run.scores);
    if (question == 0) {
        show_test_status(run, status_already_complete, "");
        vpc::terminate(exit_normal);
    }
    walk_to_question(run.walk, question);
    // The clock starts with the first question: the instructions and the first load are free.
    run.test_deadline = vpc::calendar_seconds() + run.scores.time_left;
    vpc::set_hangup_handler([&run] { save_test_on_hangup(run); });

    // A resumed run whose next question lies past a short last bank file is at the pass's end.
    if (run.walk.record_line == 0) {
        end_of_pass(run);
    }
    for (;;) {
        const int result = ask_test_question(run);
        if (result == exit_test) {
            save_test_scores(run);
            vpc::terminate(exit_normal);
        }
        if (result == previous_question) {
            previous(run);
        } else {
            next(run);
        }
    }
}

}  // namespace zol::timed_test
