/*
 * Shows pages of a help file in the help window and holds them there until the space bar. The
 * table is allocated first and loaded next; the page functions then only read it, clearing the
 * window and homing its cursor before they write.
 */
#include "shared/help_pages.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "shared/file_error.h"
#include "support/attributes.h"
#include "support/error_exit.h"
#include "support/key_wait.h"
#include "support/keys.h"
#include "support/windows.h"

namespace zol::inline shared {

namespace {

void start_page(const HelpTable& table, int page) {
    clear_window(help_window);
    window_xy(help_window, 0, 0);
    write_help_page(table, help_window, page);
}

}  // namespace

HelpTable make_help_table(const char* file_name, int slots) {
    HelpTable table;
    table.file_name = file_name;
    table.slots = slots;
    // The nothrow form returns null instead of throwing, which lets a lack of memory reach
    // error_exit below.
    table.lines.reset(new (std::nothrow) HelpLine[static_cast<unsigned>(slots)]);
    if (table.lines == nullptr) {
        error_exit(ErrorCode::out_of_memory, "MAIN");
    }
    std::memset(table.lines.get(), 0, sizeof(HelpLine) * static_cast<unsigned>(slots));
    return table;
}

void help_file(HelpTable& table) {
    stop_on_file_error(load_help_file(table), "HELP_FILE");
}

void write_help_page(const HelpTable& table, int n, int page) {
    // A page may name lines before the first or beyond those loaded (a damaged index line can
    // name line 999999): they show nothing, so they are not walked through one by one.
    const int first = std::max(help_page_line(table, page, false), 1);
    const int last = std::min(help_page_line(table, page, true), table.slots - 1);
    for (int k = first; k <= last; ++k) {
        window_puts(n, table.lines[k], attr::normal);
    }
}

void show_help_page(const HelpTable& table, int page) {
    show_window(help_window);
    start_page(table, page);
    wait_for_space_bar();
    close_window(help_window, 0);
}

void show_menu_help_page(const HelpTable& table) {
    make_window(help_window, "", 3, 7, 23, 73, 1);
    show_help_page(table, 0);
    // show_help_page has already closed the window with 0, which keeps it for another showing; the
    // 1 here releases it, as this function made it.
    close_window(help_window, 1);
}

void show_help_pages(const HelpTable& table) {
    show_window(help_window);
    start_page(table, 0);
    // Only the low byte is compared with the space. F9 enters the body, which shows page 1 until
    // the space bar and puts page 0 back before waiting again.
    while ((wait_for_key(0, " ", {key::f9}) & 0xFF) != ch::space) {
        start_page(table, 1);
        wait_for_space_bar();
        start_page(table, 0);
    }
    close_window(help_window, 0);
}

}  // namespace zol::inline shared
