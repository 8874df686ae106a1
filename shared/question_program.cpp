/*
 * Runs the start common to the question programs and reports whether pictures can be shown. The
 * help table owns its lines, so it is moved to the caller, still empty and waiting to be loaded.
 */
#include "shared/question_program.h"

#include <utility>

#include "formats/help_file.h"
#include "shared/figure.h"
#include "shared/program_start.h"
#include "support/windows.h"

namespace zol::inline shared {

bool begin_question_program(BankWalk& walk, HelpTable& help, const char* help_file_name,
                            const char* frame_title) {
    ProgramStart start = begin_program({frame_title, help_file_name, help_slots, true});
    start_walk(walk);
    help = std::move(start.help);
    open_frame(frame_title);
    make_window(help_window, "", 1, 4, 23, 77, 1);
    make_graph_save_window();
    return start.graphics;
}

}  // namespace zol::inline shared
