#include "intro/intro.h"
#include "support/program.h"
#include "support/screen.h"
#include "support/windows.h"

IntroTour intro_tour;

namespace {

// The last page is the only one that ends by itself: after it the space bar ends the tour too.
void end_tour() {
    close_window(4, 0);
    close_window(0, 1);
    clear_screen();
    exit_program(-99);
}

}  // namespace

void intro_main() {
    // Each run starts from nothing; the help table of an earlier run in this process goes back.
    delete[] intro_tour.help.lines;
    intro_tour = IntroTour{};
    start_screen(false);
    intro_tour.help = make_help_table("intro.hlp", 75);
    help_file(intro_tour.help);
    intro_tour.page_count = count_tour_pages(intro_tour.help);

    clear_screen();
    set_cursor(0, 0);
    make_window(0, " ZOL MATH - [Introduction] ", 0, 0, 24, 78, 1);
    // Eleven rows of up to 71 characters, the size of the tour's pages, in the middle.
    make_window(4, intro_tour.page_title, 6, 4, 18, 76, 1);
    show_window(0);
    clear_window(0);

    for (intro_tour.page = 0; intro_tour.page < intro_tour.page_count;) {
        show_tour_page(intro_tour.page);
        for (;;) {
            const int c = window_getche(0) & 0xFF;
            if (c == 27) {
                end_tour();
            }
            if (c == ' ') {
                break;
            }
        }
        ++intro_tour.page;
    }
    end_tour();
}
