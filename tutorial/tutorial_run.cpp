#include "tutorial/tutorial_run.h"

#include "platform/vpc.h"
#include "shared/bank_walk.h"
#include "shared/help_pages.h"
#include "shared/program_start.h"
#include "shared/question_program.h"
#include "shared/score_io.h"
#include "support/exit_status.h"
#include "support/windows.h"
#include "tutorial/topic_summary.h"
#include "tutorial/tutorial_question.h"

namespace zol::tutorial {

namespace {

// Every end of a run that keeps its answers: the score file is written with the tutorial
// status, and the program ends.
[[noreturn]] void end_run(TutorialRun& run) {
    save_tutorial_scores(run);
    vpc::terminate(exit_normal);
}

void start_up(TutorialRun& run) {
    run.graphs_unavailable =
        !begin_question_program(run.walk, run.help, "zol_mt.hlp", " ZOL MATH - [Tutorial Mode] ");
    make_window(summary_window, " SESSION STATUS ", 13, 10, 23, 62, 1);
    show_window(frame_window);
    read_help_and_scores(run.help, run.scores);
}

// Moves to the next question of the bank; false when the run has passed its last question.
// A file that holds fewer than fifteen questions ends the run where its questions end.
bool next_question(TutorialRun& run) {
    return walk_forward(run.walk) == WalkStep::moved;
}

}  // namespace

void tutorial_main() {
    // Each run starts from nothing, also when tests run the program several times in a process.
    TutorialRun run;
    start_up(run);

    const int n = first_unanswered(run.scores);
    if (n == 0) {
        show_topic_summary(run, summary_nothing_left);
        vpc::terminate(exit_normal);
    }
    walk_to_question(run.walk, n);

    show_help_page(run.help, 0);
    // The run begins with its first question: a hang-up at the instructions has nothing to save.
    // A hang-up or terminate request in the middle of a run keeps its answers as Esc does.
    vpc::set_hangup_handler([&run] { save_tutorial_scores(run); });
    // A starting question that its file does not hold leaves nothing to ask.
    bool more = run.walk.record_line != 0;
    while (more) {
        if (ask_question(run) == question_escape) {
            end_run(run);
        }
        more = next_question(run);
    }
    show_topic_summary(run, summary_end_of_run);
    end_run(run);
}

}  // namespace zol::tutorial
