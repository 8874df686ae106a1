/*
 * Runs a choice as a loop of draw the mark, read one key, erase the mark, then either return a
 * Selection or move on. Nothing is kept between calls, so the caller passes the returned place
 * back in to go on, as choose_with_mark does.
 */
#include "support/mark_selector.h"

#include "support/attributes.h"
#include "support/key_wait.h"
#include "support/screen.h"
#include "support/windows.h"

namespace zol::inline support {

namespace {

void draw_mark(const MarkSelector& s, int place, const char* mark, int attribute) {
    const MarkPlace& at = s.places[static_cast<std::size_t>(place)];
    window_xy(s.window, at.row, at.column);
    window_puts(s.window, mark, attribute);
}

int lower_case(int c) {
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

}  // namespace

Selection select_mark(const MarkSelector& s, int place) {
    const int count = static_cast<int>(s.places.size());
    for (;;) {
        draw_mark(s, place, "X", attr::cyan);
        if (s.before_key != nullptr) {
            s.before_key();
        }
        const int key = window_getche(s.window);
        draw_mark(s, place, " ", attr::normal);
        const int c = key & 0xFF;
        int step = 0;
        if (c != 0) {
            // char_position counts from 1: with letters "abc" a typed B is lowered, found at 2 and
            // gives place 1.
            const int found = char_position(s.letters, static_cast<char>(lower_case(c)));
            if (found != 0) {
                return {Pick::chosen, found - 1, key};
            }
            if (c == ch::enter) {
                return {Pick::chosen, place, key};
            }
            if (c == ch::escape && s.escape_ends) {
                return {Pick::escape, place, key};
            }
            if (c == ch::space) {
                step = 1;
            }
        } else if (key == s.previous_key) {
            step = -1;
        } else if (key == s.next_key) {
            step = 1;
        } else {
            return {Pick::other_key, place, key};
        }
        // Adding count keeps the sum from going negative: from place 0 of 4, (0 - 1 + 4) % 4 is 3.
        // places must not be empty.
        place = (place + step + count) % count;
    }
}

}  // namespace zol::inline support
