// The help files as the programs use them: loaded once at start-up, a page at a time in
// window 4 until the space bar.
#pragma once

#include "formats/help_file.h"
#include "support/window_slots.h"

namespace zol::inline shared {

// Allocates the table once at start-up (fatal, "MAIN", without memory).
HelpTable make_help_table(const char* file_name, int slots);

// Loads the help file (at most slots - 1 lines); fatal with label "HELP_FILE".
void help_file(HelpTable& table);

// Writes page p from the cursor of window n on; lines the file does not have show nothing.
void write_help_page(const HelpTable& table, int n, int page);

// Shows page p in window 4 (made by the program) and waits for the space bar.
void show_help_page(const HelpTable& table, int page);
// The menu's form: makes window 4 itself, shows page 0, and releases the window afterwards.
void show_menu_help_page(const HelpTable& table);
// Score & Analysis: page 0, with page 1 shown on F9.
void show_help_pages(const HelpTable& table);

}  // namespace zol::inline shared
