#include <cstdio>
#include <utility>

#include "formats/analysis_table.h"
#include "menu/menu_run.h"
#include "platform/vpc.h"
#include "shared/help_pages.h"
#include "shared/program_start.h"
#include "shared/report/report_labels.h"
#include "shared/score_io.h"
#include "support/attributes.h"
#include "support/exit_status.h"
#include "support/screen.h"
#include "support/windows.h"

namespace zol::menu {

namespace {

// The frame's title is the menu's own: it names the folder's form, read at start-up.
constexpr ProgramFace face = {"", "menu1.hlp", long_help_slots, true};

void draw_menu(const MenuRun& run, const OptionSet& options) {
    open_frame(run.title);
    show_window(frame_window);
    clear_window(frame_window);
    window_xy(frame_window, 1, 0);
    window_puts(frame_window, "STATUS:  ", attr::normal);
    window_xy(frame_window, 1, 9);
    window_puts(frame_window, status_text(run.scores.mode_status), attr::cyan);
    window_xy(frame_window, 3, 0);
    window_puts(frame_window, "STUDENT: ", attr::normal);
    window_xy(frame_window, 3, 9);
    window_puts_text(frame_window, run.scores.student_name, attr::cyan);
    for (int entry = 0; entry < menu_entry_count; ++entry) {
        window_xy(frame_window, bracket_row(entry), 22);
        window_puts(frame_window, menu_line(entry), attr::normal);
    }
    for (int k = 0; k < options.count; ++k) {
        window_xy(frame_window, bracket_row(options.entries[k]), 23);
        window_puts(frame_window, "[ ]", attr::normal);
    }
}

}  // namespace

void menu_main() {
    // Each run starts from nothing, also when tests run the program several times in a process.
    MenuRun run;
    ProgramStart start = begin_program(face);
    run.show_logo = start.graphics;
    run.help = std::move(start.help);
    // The folder's analysis table names its form; a folder without one holds test 1.
    const int form = read_analysis_table_form(analysis_table_file_name);
    std::snprintf(run.title, sizeof run.title, " ZOL MATH MENU : TEST #%d ", form != 0 ? form : 1);
    help_file(run.help);
    if (run.show_logo) {
        show_logo();
    }
    title_screen();

    for (;;) {
        read_scores(run.scores, ScoreRead::name_and_status);
        const OptionSet& options = option_set_for(run.scores.mode_status);
        draw_menu(run, options);
        const int chosen = select_option(0, 20, run.help, options);
        if (chosen == menu_escape) {
            close_window(frame_window, 1);
            clear_screen();
            vpc::terminate(exit_normal);
        }
        close_window(frame_window, 1);
        const int entry = options.entries[chosen];
        // The file may have moved on since the menu was drawn (a program started from another
        // menu in this folder): an option the status no longer offers is not started.
        read_scores(run.scores, ScoreRead::name_and_status);
        if (!offers(option_set_for(run.scores.mode_status), entry)) {
            continue;
        }
        const int error = start_program(program_name(entry));
        if (error != 0) {
            report_start_failure(error);
        }
    }
}

}  // namespace zol::menu
