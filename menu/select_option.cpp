#include <cctype>

#include "menu/menu_run.h"
#include "shared/help_pages.h"
#include "support/attributes.h"
#include "support/keys.h"
#include "support/screen.h"
#include "support/windows.h"

int select_option(int n, int row, const HelpTable& table, const OptionSet& options) {
    window_xy(n, row + 1, 0);
    window_puts(n, "                              \n", attr::normal);
    window_puts(n, " <ESC> EXIT :  <F1> HELP      \n", attr::normal);

    int current = 0;
    for (;;) {
        const int mark_row = bracket_row(options.entries[current]);
        window_xy(n, mark_row, 24);
        window_puts(n, "X", attr::cyan);
        const int key = window_getche(n);
        window_xy(n, mark_row, 24);
        window_puts(n, " ", attr::normal);

        int step = 0;
        const int c = key & 0xFF;
        if (c != 0) {
            const int found = char_position(options.letters, static_cast<char>(std::tolower(c)));
            if (found != 0) {
                return found - 1;
            }
            if (c == '\r') {
                return current;
            }
            if (c == 27) {
                return -99;
            }
            if (c == ' ') {
                step = 1;
            }
        } else if (key == key::f1) {
            show_menu_help_page(table);
        } else if (key == key::up) {
            step = -1;
        } else if (key == key::down) {
            step = 1;
        }
        current = (current + step + options.count) % options.count;
    }
}
