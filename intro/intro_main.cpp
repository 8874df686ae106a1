#include "intro/intro_run.h"
#include "platform/vpc.h"
#include "shared/help_pages.h"
#include "support/exit_status.h"
#include "support/key_wait.h"
#include "support/screen.h"
#include "support/windows.h"

namespace zol::intro {

IntroRun intro_run;

namespace {

// The last page is the only one that ends by itself: after it the space bar ends the tour too.
void end_tour() {
    close_window(tour_window, 0);
    close_window(frame_window, 1);
    clear_screen();
    vpc::terminate(exit_normal);
}

}  // namespace

void intro_main() {
    // Each run starts from nothing; the help table of an earlier run in this process goes back.
    delete[] intro_run.help.lines;
    intro_run = IntroRun{};
    start_screen(false);
    intro_run.help = make_help_table("intro.hlp", 75);
    help_file(intro_run.help);
    intro_run.page_count = count_tour_pages(intro_run.help);

    clear_screen();
    vpc::bios_set_cursor(0, 0);
    make_window(frame_window, " ZOL MATH - [Introduction] ", 0, 0, 24, 78, 1);
    // Eleven rows of up to 71 characters, the size of the tour's pages, in the middle.
    make_window(tour_window, intro_run.page_title, 6, 4, 18, 76, 1);
    show_window(frame_window);
    clear_window(frame_window);

    for (intro_run.page = 0; intro_run.page < intro_run.page_count;) {
        show_tour_page(intro_run.page);
        if ((wait_for_key(0, "\x1b ") & 0xFF) == ch::escape) {
            end_tour();
        }
        ++intro_run.page;
    }
    end_tour();
}

}  // namespace zol::intro
