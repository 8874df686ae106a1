// The menu program: logo, title screen, and the loop that shows the mode status, offers the
// options it allows and starts the chosen program.
#pragma once

#include <cstdint>

#include "formats/help_file.h"
#include "formats/score_file.h"

namespace zol::menu {

// The menu's entries A to F, in menu order.
enum MenuEntry {
    entry_introduction = 0,
    entry_test = 1,
    entry_explanation = 2,
    entry_tutorial = 3,
    entry_analysis = 4,
    entry_name = 5,
    menu_entry_count = 6,
};

// The options offered for one mode status: the menu entries (A = 0), in menu order, and the
// letters that select them directly.
struct OptionSet {
    const char* letters;
    int count;
    int entries[4];
};

struct MenuRun {
    HelpTable help;
    char title[32] = {};  // the frame's, naming the form the folder holds
    ScoreRecord scores;
    bool show_logo = false;
};

// The whole program; the run is its own.
void menu_main();

// The logo picture "zollogo.pic", shown for about five seconds.
void show_logo();
// The picture the logo file gave, for those five seconds.
void show_logo_picture(const std::uint8_t* picture);
// The title screen with its start prompt; Escape there ends the program with status -88.
void title_screen();
void wait_for_start(int row);

// The option set for a mode status; statuses without one offer the introduction and the name
// entry, so that the student can always start afresh.
const OptionSet& option_set_for(int mode_status);
bool offers(const OptionSet& options, int entry);
// The menu line of entry k and the program it starts.
const char* menu_line(int entry);
const char* program_name(int entry);
inline int bracket_row(int entry) {
    return 5 + 2 * entry;
}

// The menu bar: the index into the option set, or menu_escape for Escape.
constexpr int menu_escape = -99;
int select_option(int n, int row, const HelpTable& table, const OptionSet& options);

// Starts the program of the option table ("NAME.exe", or NAME without the suffix) from the
// current directory and waits for it; 0 when it ran, else the errno of the failed start.
int start_program(const char* name);
// The failed start: the reason's text on 25 lines, then exit status 99.
[[noreturn]] void report_start_failure(int error);

}  // namespace zol::menu
