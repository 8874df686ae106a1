#include "intro/intro_run.h"
#include "platform/vpc.h"
#include "shared/help_pages.h"
#include "shared/program_start.h"
#include "support/exit_status.h"
#include "support/key_wait.h"
#include "support/screen.h"
#include "support/windows.h"

namespace zol::intro {

namespace {

constexpr ProgramFace face = {" ZOL MATH - [Introduction] ", "intro.hlp", long_help_slots, false};

// The last page is the only one that ends by itself: after it the space bar ends the tour too.
void end_tour() {
    close_window(tour_window, 0);
    close_window(frame_window, 1);
    clear_screen();
    vpc::terminate(exit_normal);
}

}  // namespace

void intro_main() {
    // Each run starts from nothing, also when tests run the program several times in a process.
    IntroRun run;
    run.help = begin_program(face).help;
    help_file(run.help);
    run.page_count = count_tour_pages(run.help);

    open_frame(face.frame_title);
    // Eleven rows of up to 71 characters, the size of the tour's pages, in the middle.
    make_window(tour_window, "", 6, 4, 18, 76, 1);
    show_window(frame_window);
    clear_window(frame_window);

    for (run.page = 0; run.page < run.page_count;) {
        show_tour_page(run, run.page);
        if ((wait_for_key(0, "\x1b ") & 0xFF) == ch::escape) {
            end_tour();
        }
        ++run.page;
    }
    end_tour();
}

}  // namespace zol::intro
