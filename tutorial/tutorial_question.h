// One tutorial question: the choosing stage with its hint, the verdict, and the review stage with
// the worked solution.
#pragma once

#include "tutorial/tutorial_run.h"

namespace zol::tutorial {

// Shows the question the walk stands on; returns the answer code 1 to 5 that the student chose,
// or question_escape for Esc in either stage.
int ask_question(TutorialRun& run);

}  // namespace zol::tutorial
