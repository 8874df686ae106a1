// Explanation Mode (zl2_mx): the review of the stored test answers, question by question, with
// the student's choice, the correct choice and the worked solution.
#pragma once

#include <cstdint>

#include "formats/help_file.h"
#include "formats/score_file.h"
#include "shared/bank_walk.h"
#include "support/window_slots.h"

namespace zol::explain {

// The program's windows are named in the slot map, support/window_slots.h.

// review_mode
constexpr int review_all = 0;
constexpr int review_correct = 1;
constexpr int review_incorrect = 2;

// Outcomes of explain_question; the two moves double as the values of walk_direction.
constexpr int outcome_escape = -99;
constexpr int move_forward = -98;
constexpr int move_backward = -97;
constexpr int outcome_no_incorrect = -101;
constexpr int outcome_no_correct = -102;
// question_keys' answer for F5
constexpr int key_solution = 99;

// Notices of status_box.
constexpr int notice_first_question = 2;
constexpr int notice_last_question = 3;

// The whole state of one run of the program.
struct ExplainRun {
    ScoreRecord scores;  // student_name and answers are used
    int review_mode = review_all;
    int walk_direction = move_forward;
    int search_correct = 0;
    int search_incorrect = 0;
    bool no_match = false;
    bool graphs_unavailable = false;

    BankWalk walk;
    HelpTable help;

    // The question on the screen.
    RecordHeader header;
    bool solution_shown = false;
};

// The program's entry; never returns. The run is its own, passed down to each routine.
void explain_main();

// The option selection (window 7): sets review_mode, then gives the bank file 1-4 to start
// in. Esc ends the program.
void select_mode(ExplainRun& run);
int select_start();

// Shows notice k in window 3; returns 27 for Esc, 32 for Space.
int status_box(int k);

// The walk from the loaded file's first record until an Esc or a search that finds nothing.
void walk(ExplainRun& run);

// Examines the record the walk stands on, shows it if it fits the review mode, and returns the
// outcome.
int explain_question(ExplainRun& run);

// The first steps of explain_question: 0 when the question is to be shown, else the outcome.
int filter_and_search(ExplainRun& run, const RecordHeader& header);

void show_choices(const RecordHeader& header, int correct_answer, int answer_code);
int question_keys(ExplainRun& run, int graph_number);

}  // namespace zol::explain
