// How each question program (Test, Explanation and Tutorial Mode) begins, before it makes the
// windows of its own.
#pragma once

#include "shared/bank_walk.h"
#include "shared/help_pages.h"

namespace zol::inline shared {

// The screen and the graphics probe, the walk at the start of the first bank file, the help
// table of `help_file_name`, a cleared screen with the cursor home, and the frame (titled), the
// help window and the figure's save window made. False when figures cannot be shown.
bool begin_question_program(BankWalk& walk, HelpTable& help, const char* help_file_name,
                            const char* frame_title);

}  // namespace zol::inline shared
