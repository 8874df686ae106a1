// One tutorial question: the choosing stage with its hint, the verdict, and the review stage with
// the worked solution.
#pragma once

namespace zol::tutorial {

// Shows the question the walk stands on; returns the answer code 1 to 5 that the student chose,
// or -99 for Esc in either stage.
int ask_question();

// The parts of the screen, in the order the question uses them.
void draw_answer_area();
int choose_answer(int graph_number, const char* keys);
void mark_correct_letter(int correct_answer);
void show_solution(int solution_lines, int my_answer, int correct_answer);
int review_answer(int solution_lines, int my_answer, int correct_answer, int graph_number);

}  // namespace zol::tutorial
