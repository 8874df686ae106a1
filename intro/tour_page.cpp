/*
 * Counts the tour's pages in the help table and draws one of them in the tour window.
 */
#include <cstdio>

#include "intro/intro_run.h"
#include "shared/help_pages.h"
#include "support/windows.h"

namespace zol::intro {

int count_tour_pages(const HelpTable& table) {
    int pages = 0;
    // The limit is tested first, so no page past it is looked up; a page after a gap is not
    // counted.
    while (pages < help_page_limit && help_page_line(table, pages, false) != 0) {
        ++pages;
    }
    return pages;
}

void show_tour_page(const IntroRun& run, int p) {
    char title[24];
    std::snprintf(title, sizeof title, " Page %d of %d ", p + 1, run.page_count);
    set_window_title(tour_window, title);
    show_window(tour_window);  // draws the title again over the border
    clear_window(tour_window);
    window_xy(tour_window, 0, 0);
    write_help_page(run.help, tour_window, p);
}

}  // namespace zol::intro
