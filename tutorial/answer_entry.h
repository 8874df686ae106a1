// The rows under a tutorial question: the letters and brackets while choosing, the key bar of
// the review stage, and the keys both stages answer.
#pragma once

#include "tutorial/tutorial_run.h"

namespace zol::tutorial {

void draw_answer_area(const TutorialRun& run);
// The choice 0 to 4, hint_asked for F2 or question_escape for Esc.
int choose_answer(TutorialRun& run, int graph_number, const char* keys);
// The review stage until the space bar (32) or Esc (question_escape); F5 shows and hides the
// solution.
int review_answer(TutorialRun& run, int solution_lines, int my_answer, int correct_answer,
                  int graph_number);

}  // namespace zol::tutorial
