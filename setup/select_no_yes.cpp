#include "setup/setup_run.h"
#include "support/keys.h"
#include "support/mark_selector.h"

namespace zol::setup {

namespace {

// The marks inside "No[ ]" and "Yes[ ]" on window 0 row 21.
constexpr MarkPlace no_yes_places[2] = {{21, 23}, {21, 35}};

}  // namespace

int select_no_yes() {
    // Two choices: the previous and the next one are the same, wrapping round. Esc is no answer.
    const MarkSelector selector{0, no_yes_places, "ny", key::left, key::right, false};
    return choose_with_mark(selector, 0, 0, [](int) { return keep_choosing; });
}

}  // namespace zol::setup
