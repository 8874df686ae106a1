#include "tutorial/tutorial_run.h"

#include "platform/vpc.h"
#include "shared/bank_walk.h"
#include "shared/help_pages.h"
#include "shared/question_program.h"
#include "shared/score_io.h"
#include "support/exit_status.h"
#include "support/windows.h"
#include "tutorial/topic_summary.h"
#include "tutorial/tutorial_question.h"

namespace zol::tutorial {

TutorialRun tutorial_run;

namespace {

// Every end of a run that keeps its answers: the score file is written with the tutorial
// status, and the program ends.
[[noreturn]] void end_run() {
    save_tutorial_scores();
    vpc::terminate(exit_normal);
}

// A hang-up or terminate request in the middle of a run keeps its answers as Esc does.
void save_on_hangup() {
    save_tutorial_scores();
}

void start_up() {
    TutorialRun& run = tutorial_run;
    run.graphs_unavailable = !begin_question_program(run.walk, run.help_lines, "zol_mt.hlp",
                                                     " ZOL MATH - [Tutorial Mode] ");
    run.help_storage.reset(run.help_lines.lines);
    make_window(summary_window, " SESSION STATUS ", 13, 10, 23, 62, 1);
    show_window(frame_window);
    help_file(run.help_lines);
    read_scores(run.scores, ScoreRead::whole);
}

// Moves to the next question of the bank; false when the run has passed its last question.
// A file that holds fewer than fifteen questions ends the run where its questions end.
bool next_question() {
    return walk_forward(tutorial_run.walk) == WalkStep::moved;
}

}  // namespace

void save_tutorial_scores() {
    write_scores(tutorial_run.scores, ScoreStatus::tutorial);
}

void tutorial_main() {
    tutorial_run = TutorialRun{};
    TutorialRun& run = tutorial_run;
    start_up();

    const int n = first_unanswered(run.scores);
    if (n == 0) {
        show_topic_summary(summary_nothing_left);
        vpc::terminate(exit_normal);
    }
    walk_to_question(run.walk, n);

    show_help_page(run.help_lines, 0);
    // The run begins with its first question: a hang-up at the instructions has nothing to save.
    vpc::set_hangup_handler(save_on_hangup);
    // A starting question that its file does not hold leaves nothing to ask.
    bool more = run.walk.record_line != 0;
    while (more) {
        if (ask_question() == -99) {
            end_run();
        }
        more = next_question();
    }
    show_topic_summary(summary_end_of_run);
    end_run();
}

}  // namespace zol::tutorial
