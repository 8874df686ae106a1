// Test Mode, the timed test: the program's state and its routines.
#pragma once

#include <cstdint>

#include "formats/help_file.h"
#include "formats/score_file.h"
#include "shared/bank_walk.h"
#include "support/window_slots.h"

namespace zol::timed_test {

// The program's windows are named in the slot map, support/window_slots.h.

// Everything the test program keeps for its whole run, in one place.
struct TimedTestRun {
    ScoreRecord scores;
    HelpTable help;

    // Where the walk stands; its loads move test_deadline.
    BankWalk walk;

    // The clock: a calendar-time deadline, moved later only by bank file loads.
    std::int32_t test_deadline = 0;
    std::int16_t time_expired = 0;
    std::int16_t timer_shown = 1;
    bool graphs_unavailable = false;

    // The question on screen.
    std::int16_t question_number = 0;
};

// What ask_test_question returns besides an answer code.
constexpr int previous_question = -97;
constexpr int exit_test = -99;

// The status window's kinds.
enum StatusKind {
    status_counts = 0,
    status_already_complete = 1,
    status_first_question = 2,
    status_end_of_questions = 3,
    status_time_expired = 4,
};

// The program: start-up, resumption, the walk over the four bank files and the ends of a run.
// The run is its own, passed down to each routine.
void timed_test_main();

// One question on screen; returns 1-5 or 9 once the code is stored, -97 (F3) or -99 (Esc).
// Ends the program itself when the time runs out.
int ask_test_question(TimedTestRun& run);
int choose_test_answer(TimedTestRun& run, int graph_number, const char* key_set);

// Window 6 with the counts (kind 0, `text` the time-left line) or a banner; waits for a key.
// At the end-of-questions prompt Esc writes the score file and ends the program.
void show_test_status(TimedTestRun& run, int kind, const char* text);

// Writes the score file as the run stands: the answers and the time left.
void save_test_scores(TimedTestRun& run);
// From the first question on, a hang-up saves the run as Esc does, with the time really left.
void save_test_on_hangup(TimedTestRun& run);

}  // namespace zol::timed_test
