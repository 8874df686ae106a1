#include "formats/help_file.h"

#include <cstring>
#include <new>

#include "formats/dos_text.h"
#include "formats/question_bank.h"
#include "support/error_exit.h"
#include "support/windows.h"

namespace {

void write_page(const HelpTable& table, int page) {
    const int first = help_page_line(table, page, false);
    const int last = help_page_line(table, page, true);
    for (int k = first; k <= last; ++k) {
        // Lines beyond the table show nothing: a page may name more lines than were loaded.
        if (k >= 1 && k < table.slots) {
            window_puts(4, table.lines[k], 7);
        }
    }
}

int wait_key_of(int (*accept)(int key)) {
    for (;;) {
        const int key = window_getche(0);
        if (accept(key)) {
            return key;
        }
    }
}

int is_space(int key) {
    return (key & 0xFF) == ' ';
}
int is_space_or_f9(int key) {
    return is_space(key) || key == 0x4300;
}

void start_page(const HelpTable& table, int page) {
    clear_window(4);
    window_xy(4, 0, 0);
    write_page(table, page);
}

}  // namespace

HelpTable make_help_table(const char* file_name, int slots) {
    HelpTable table;
    table.file_name = file_name;
    table.slots = slots;
    table.lines = new (std::nothrow) HelpLine[static_cast<unsigned>(slots)];
    if (table.lines == nullptr) {
        error_exit(ErrorCode::out_of_memory, "MAIN");
    }
    std::memset(table.lines, 0, sizeof(HelpLine) * static_cast<unsigned>(slots));
    return table;
}

void help_file(HelpTable& table) {
    DosTextFile file;
    const OpenResult opened = file.open(table.file_name);
    if (opened == OpenResult::cannot_open) {
        error_exit(ErrorCode::cannot_open, "HELP_FILE");
    }
    if (opened == OpenResult::read_error) {
        error_exit(ErrorCode::io_error, "HELP_FILE");
    }
    for (int k = 1; k < table.slots; ++k) {
        if (!file.read_line(table.lines[k], 75)) {
            break;
        }
    }
}

int help_page_line(const HelpTable& table, int page, bool end) {
    const char* index = table.slots > 1 ? table.lines[1] : "";
    return field_at(index, 3 * (page + (end ? 9 : 0)));
}

void show_help_page(const HelpTable& table, int page) {
    show_window(4);
    start_page(table, page);
    wait_key_of(is_space);
    close_window(4, 0);
}

void show_menu_help_page(const HelpTable& table) {
    make_window(4, "", 3, 7, 23, 73, 1);
    show_help_page(table, 0);
    close_window(4, 1);
}

void show_help_pages(const HelpTable& table) {
    show_window(4);
    start_page(table, 0);
    while (!is_space(wait_key_of(is_space_or_f9))) {
        start_page(table, 1);
        wait_key_of(is_space);
        start_page(table, 0);
    }
    close_window(4, 0);
}
