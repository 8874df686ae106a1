#include <cctype>

#include "setup/setup_run.h"
#include "support/attributes.h"
#include "support/keys.h"
#include "support/screen.h"
#include "support/windows.h"

namespace {

// The mark columns inside "No[ ]" and "Yes[ ]" on window 0 row 21.
constexpr int mark_columns[2] = {23, 35};
constexpr int selector_row = 21;

}  // namespace

int select_no_yes() {
    int choice = 0;
    for (;;) {
        window_xy(0, selector_row, mark_columns[choice]);
        window_puts(0, "X", attr::cyan);
        const int key = window_getche(0);
        window_xy(0, selector_row, mark_columns[choice]);
        window_puts(0, " ", attr::normal);

        const int c = key & 0xFF;
        if (c != 0) {
            const int found = char_position("ny", static_cast<char>(std::tolower(c)));
            if (found != 0) {
                return found - 1;
            }
            if (c == '\r') {
                return choice;
            }
            if (c == ' ') {
                choice = 1 - choice;
            }
        } else if (key == key::left || key == key::right) {
            // Two choices: the previous and the next one are the same, wrapping round.
            choice = 1 - choice;
        }
    }
}
