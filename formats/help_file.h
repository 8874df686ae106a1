// Help files: an index line that names each page's first and last line, then the page texts,
// loaded once into 75-character slots and shown a page at a time in window 4.
#pragma once

using HelpLine = char[75];

struct HelpTable {
    const char* file_name = "";
    int slots = 0;  // 50, or 75 for the menu
    HelpLine* lines = nullptr;
};

// Allocates the table once at start-up (error_exit code 4, "MAIN", without memory).
HelpTable make_help_table(const char* file_name, int slots);

// Loads the help file (at most slots - 1 lines); fatal with label "HELP_FILE".
void help_file(HelpTable& table);

// The first (end = false) or last line of page p, from the index line.
int help_page_line(const HelpTable& table, int page, bool end);

// Shows page p in window 4 (made by the program) and waits for the space bar.
void show_help_page(const HelpTable& table, int page);
// The menu's form: makes window 4 itself, shows page 0, and releases the window afterwards.
void show_menu_help_page(const HelpTable& table);
// Score & Analysis: page 0, with page 1 shown on F9.
void show_help_pages(const HelpTable& table);
