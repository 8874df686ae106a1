/*
 * Splits a program's start into steps: take over the screen and allocate the help table, clear the
 * screen and make the frame, then read the files. The table must be allocated before
 * read_help_and_scores, which loads into it.
 */
#include "shared/program_start.h"

#include "platform/vpc.h"
#include "shared/help_pages.h"
#include "shared/score_io.h"
#include "support/screen.h"
#include "support/windows.h"

namespace zol::inline shared {

ProgramStart begin_program(const ProgramFace& face) {
    ProgramStart start;
    start.graphics = start_screen(face.probe_graphics);
    if (face.help_file_name != nullptr) {
        start.help = make_help_table(face.help_file_name, face.help_slots);
    }
    return start;
}

void read_help_and_scores(HelpTable& help, ScoreRecord& scores) {
    help_file(help);
    read_scores(scores, ScoreRead::whole);
}

void open_frame(const char* title, bool bordered) {
    clear_screen();
    vpc::bios_set_cursor(0, 0);
    make_window(frame_window, title, 0, 0, 24, 78, bordered ? 1 : 0);
}

}  // namespace zol::inline shared
