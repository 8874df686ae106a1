// The X-mark selector: a mark in one of a row of brackets, moved by the space bar and two
// arrows, chosen by Enter or at once by the place's letter.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <span>

namespace zol::inline support {

struct MarkPlace {
    int row;
    int column;
};

struct MarkSelector {
    int window;
    std::span<const MarkPlace> places;
    const char* letters;         // the letter of each place, lower case; either case picks it
    std::uint16_t previous_key;  // key::left or key::up
    std::uint16_t next_key;      // key::right or key::down
    bool escape_ends = true;     // otherwise Esc is ignored like any other character
    std::function<void()> before_key = nullptr;  // runs before each key is read (the test's clock)
};

enum class Pick { chosen, escape, other_key };

struct Selection {
    Pick pick;
    int place;  // the place chosen, or where the mark stood
    int key;    // the key for other_key
};

// Shows the mark at `place` and reads keys until a place is chosen, Esc is pressed or a key
// the selector does not handle (a function key) comes; the mark is taken off in every case.
Selection select_mark(const MarkSelector& selector, int place);

// What a key handler returns to let the student go on choosing.
constexpr int keep_choosing = std::numeric_limits<int>::min();

// The whole choice: the place chosen, `escape_result` for Esc, or what `on_key(key)` returns
// for a key the selector leaves to the program, unless that is keep_choosing; the mark stays
// where it was while the program handles the key.
template <typename OnKey>
int choose_with_mark(const MarkSelector& selector, int place, int escape_result, OnKey&& on_key) {
    for (;;) {
        const Selection selection = select_mark(selector, place);
        place = selection.place;
        if (selection.pick == Pick::chosen) {
            return selection.place;
        }
        if (selection.pick == Pick::escape) {
            return escape_result;
        }
        const int result = on_key(selection.key);
        if (result != keep_choosing) {
            return result;
        }
    }
}

}  // namespace zol::inline support
