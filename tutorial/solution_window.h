// The worked solution in window 2, titled with the student's choice and the correct one.
#pragma once

#include "tutorial/tutorial_run.h"

namespace zol::tutorial {

void show_solution(TutorialRun& run, int solution_lines, int my_answer, int correct_answer);

}  // namespace zol::tutorial
