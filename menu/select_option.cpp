/*
 * Draws the key hints, then lets the student move a mark among the offered entries. The result is
 * an index into the option set, not a menu entry, so the caller looks the entry up.
 */
#include <iterator>
#include <span>

#include "menu/menu_run.h"
#include "shared/help_pages.h"
#include "support/attributes.h"
#include "support/keys.h"
#include "support/mark_selector.h"
#include "support/windows.h"

namespace zol::menu {

namespace {

// The menu prints the brackets from column 23, so the two columns must change together.
constexpr int mark_column = 24;  // inside the "[ ]" before each offered entry

}  // namespace

int select_option(int n, int row, const HelpTable& table, const OptionSet& options) {
    window_xy(n, row + 1, 0);
    window_puts(n, "                              \n", attr::normal);
    window_puts(n, " <ESC> EXIT :  <F1> HELP      \n", attr::normal);

    // Sized for the largest set; the span below passes on only the first `count` places.
    MarkPlace places[std::size(OptionSet{}.entries)] = {};
    for (int k = 0; k < options.count; ++k) {
        places[k] = {bracket_row(options.entries[k]), mark_column};
    }
    const MarkSelector selector{
        n, std::span<const MarkPlace>(places, static_cast<std::size_t>(options.count)),
        options.letters, key::up, key::down};
    return choose_with_mark(selector, 0, menu_escape, [&](int key) {
        if (key == key::f1) {
            show_menu_help_page(table);
        }
        return keep_choosing;
    });
}

}  // namespace zol::menu
