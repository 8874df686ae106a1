#include <cstdio>

#include "intro/intro_run.h"
#include "support/attributes.h"
#include "support/windows.h"

int count_tour_pages(const HelpTable& table) {
    int pages = 0;
    while (pages < 9 && help_page_line(table, pages, false) != 0) {
        ++pages;
    }
    return pages;
}

void show_tour_page(int p) {
    std::snprintf(intro_run.page_title, sizeof intro_run.page_title, " Page %d of %d ", p + 1,
                  intro_run.page_count);
    show_window(4);  // draws the title again over the border
    clear_window(4);
    window_xy(4, 0, 0);
    const int first = help_page_line(intro_run.help, p, false);
    const int last = help_page_line(intro_run.help, p, true);
    for (int k = first; k <= last; ++k) {
        // A page may name lines the file does not have: they show nothing.
        if (k >= 1 && k < intro_run.help.slots) {
            window_puts(4, intro_run.help.lines[k], attr::normal);
        }
    }
}
