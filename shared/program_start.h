// How every program of the suite begins: the screen, its help table and its frame.
#pragma once

#include "formats/help_file.h"
#include "formats/score_file.h"

namespace zol::inline shared {

// What tells one program's screen from another's.
struct ProgramFace {
    const char* frame_title;
    const char* help_file_name;  // nullptr: the program has no help pages
    int help_slots;
    bool probe_graphics;  // whether the terminal is asked if it can show pictures
};

struct ProgramStart {
    bool graphics = false;  // pictures can be shown (only when asked)
    HelpTable help;         // allocated, loaded by the program when its start-up comes to it
};

// The screen taken over (fatal outside the text modes) and the help table made for the face's
// file, empty; nothing is drawn yet.
ProgramStart begin_program(const ProgramFace& face);

// The files every question program and Score & Analysis read once the frame stands: the help
// file into its table and the whole score file (fatal with their labels when they fail).
void read_help_and_scores(HelpTable& help, ScoreRecord& scores);

// A cleared screen with the cursor home, and the full-screen frame, window 0, made with the
// title (not yet shown); the menu's title screen has it without a border.
void open_frame(const char* title, bool bordered = true);

}  // namespace zol::inline shared
