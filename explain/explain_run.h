// Explanation Mode (zl2_mx): the review of the stored test answers, question by question, with
// the student's choice, the correct choice and the worked solution.
#pragma once

#include <cstdint>
#include <memory>

#include "formats/help_file.h"
#include "formats/question_bank.h"
#include "formats/score_file.h"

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
    int bank_file = 1;
    int record_index = 0;
    int record_line = 3;
    bool no_match = false;
    bool graphs_unavailable = false;

    std::unique_ptr<BankLine[]> question_buffer;
    std::int16_t question_start[16] = {};
    std::unique_ptr<HelpLine[]> help_lines;
    HelpTable help;

    // The question on the screen.
    char header_copy[bank_slot_size] = {};
    RecordHeader header;
    bool solution_shown = false;
};

extern ExplainRun explain_run;

// The program's entry; never returns.
void explain_main();

// The option selection (window 7): sets review_mode, then bank_file. Esc ends the program.
void select_mode();
void select_start();

// Shows notice k in window 3; returns 27 for Esc, 32 for Space.
int status_box(int k);

// The walk from the loaded file's first record until an Esc or a search that finds nothing.
void walk();

// Examines the record whose header is at record_line, shows it if it fits the review mode, and
// returns the outcome.
int explain_question(int record_line);

// The first steps of explain_question: 0 when the question is to be shown, else the outcome.
int filter_and_search(const RecordHeader& header);

// The answer code stored for question q, 0 for a number outside 1 to 60.
int answer_of(int question_number);

void show_choices(int correct_answer, int answer_code);
int question_keys(int graph_number);
