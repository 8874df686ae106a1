// The question screen the three question programs draw from a record: the header rows in
// window 0, the question text in window 1 and the note about the figure under it.
#pragma once

#include <span>

#include "formats/question_bank.h"
#include "formats/score_file.h"
#include "shared/bank_walk.h"
#include "shared/text_windows.h"
#include "support/mark_selector.h"
#include "support/window_slots.h"

namespace zol::inline shared {

// Rows 0-2 of window 0: QUESTION and the number, STUDENT and the name, TOPIC, the rule.
void write_question_header(const RecordHeader& header, const char* student_name);

// Makes and shows window 1 as tall as the text and writes the record's text lines into it.
void open_question_text(const BankWalk& walk, const RecordHeader& header);

// Writes `count` lines of the loaded file from line `first` on, each with its own line feed.
void write_bank_lines(const BankWalk& walk, int n, int first, int count, int attribute);

// A box of bank lines standing on the answer rows (a solution, a hint): window n, titled, at
// `box`, made, shown, cleared and filled with `count` lines of the loaded file from `first` on.
// Without lines it stays an empty box, which has no inside to put the cursor in.
void open_bank_lines_box(const BankWalk& walk, int n, const char* title, const TextWindowBox& box,
                         int first, int count, int attribute);

// Questions with a figure (graph numbers 1-19): " <F9> GRAPH " under the text, or where the
// terminal shows no pictures " (SEE MANUAL for GRAPH) ". The figures after them go with the
// solutions and get no note.
constexpr int last_figure_with_note = 19;
bool has_figure_note(const RecordHeader& header);
void write_figure_note(const RecordHeader& header, bool graphs_unavailable);

// The whole question screen of the walk's record, as every question program shows it: the
// header rows, the text and the figure note.
void draw_question_screen(const BankWalk& walk, const RecordHeader& header,
                          const char* student_name, bool graphs_unavailable);

// The end of a question on the screen: its solution box (window `solution_window`), if shown,
// and the text window closed, the screen beneath them restored.
void close_question_screen(int solution_window, bool& solution_shown);

// The insides of the answer brackets on row 21 of window 0: Test Mode's SKIP and five letters,
// or the tutorial's five letters, seven columns apart.
constexpr int answer_bracket_row = 21;
constexpr int most_answer_brackets = 6;
constexpr int letter_answer_brackets = 5;
std::span<const MarkPlace> answer_brackets(int count);

// The answer rows of window 0: on row 20 the letters of the letter set (SKIP first for Test
// Mode, `with_skip`) each over its bracket, on row 21 the brackets themselves, the window's
// cursor left at the start of row 22.
void write_answer_area(int letter_set, bool with_skip);

// The place the mark starts on: the stored answer's bracket (codes 1 to 5), else the first
// one, Test Mode's SKIP; skipped, empty and foreign codes all start there.
int answer_start_place(const ScoreRecord& scores, int question_number, bool with_skip);

}  // namespace zol::inline shared
