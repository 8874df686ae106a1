// The tutorial run: untimed practice from the first question without an answer to question 60,
// with the state the whole run shares.
#pragma once

#include <cstdint>

#include "formats/help_file.h"
#include "formats/score_file.h"
#include "shared/bank_walk.h"
#include "support/window_slots.h"

namespace zol::tutorial {

// The program's windows are named in the slot map, support/window_slots.h.

// What a stage of a question ends in besides a choice: Esc (in either stage) or F2, the hint.
enum QuestionEnd : int { question_escape = -99, hint_asked = 99 };

struct TutorialRun {
    ScoreRecord scores;

    // Questions seen and answered correctly in this run, by topic_number 1 to 6 (slot 0 unused).
    std::int16_t topic_seen[7] = {};
    std::int16_t topic_correct[7] = {};

    bool graphs_unavailable = false;

    BankWalk walk;

    HelpTable help;

    // The question on the screen: its header and the two windows it may have open.
    RecordHeader header;
    bool hint_shown = false;
    bool solution_shown = false;
};

// The program: never returns; every end goes through exit_program or error_exit. The run is its
// own, passed down to each routine.
void tutorial_main();
// The score file written as Esc writes it: after every confirmed answer too, so that a kill loses
// at most the answer being given.
void save_tutorial_scores(TutorialRun& run);

}  // namespace zol::tutorial
