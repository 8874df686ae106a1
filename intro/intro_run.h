// The introduction program: the pages of "intro.hlp" one after another, the space bar for the
// next page and Escape back to the menu.
#pragma once

#include "formats/help_file.h"
#include "support/window_slots.h"

namespace zol::intro {

struct IntroRun {
    HelpTable help;
    int page_count = 0;  // pages 0 to 8 whose first line is given, up to the first that is not
    int page = 0;
};

// The whole program; it ends with exit status -99. The run is its own.
void intro_main();

// How many pages the index line names.
int count_tour_pages(const HelpTable& table);
// Shows page p in window 4 with its number in the window's title.
void show_tour_page(const IntroRun& run, int p);

}  // namespace zol::intro
