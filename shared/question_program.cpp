#include "shared/question_program.h"

#include "formats/help_file.h"
#include "platform/vpc.h"
#include "shared/figure.h"
#include "support/screen.h"
#include "support/windows.h"

namespace zol::inline shared {

bool begin_question_program(BankWalk& walk, HelpTable& help, const char* help_file_name,
                            const char* frame_title) {
    const bool graphs = start_screen(true);
    start_walk(walk);
    help = make_help_table(help_file_name, help_slots);
    clear_screen();
    vpc::bios_set_cursor(0, 0);
    make_window(frame_window, frame_title, 0, 0, 24, 78, 1);
    make_window(help_window, "", 1, 4, 23, 77, 1);
    make_graph_save_window();
    return graphs;
}

}  // namespace zol::inline shared
