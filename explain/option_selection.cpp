/*
 * Asks the two questions that open a review: which answers to look at and where in the bank to
 * begin. select_mode shows the option window and leaves it open but cleared; select_start writes
 * into it and closes it, so they must run in that order. Esc in either ends the process.
 */
#include "explain/explain_run.h"
#include "platform/vpc.h"
#include "support/attributes.h"
#include "support/exit_status.h"
#include "support/key_wait.h"
#include "support/keys.h"
#include "support/windows.h"

namespace zol::explain {

namespace {

bool is_escape(int key) {
    return (key & 0xFF) == ch::escape;
}

}  // namespace

void select_mode(ExplainRun& run) {
    show_window(option_window);
    write_at(option_window, 1, 0, "   <F1> to Examine ALL Answers      ", attr::normal);
    write_at(option_window, 4, 0, "   <F3> to Examine CORRECT Answers  ", attr::normal);
    write_at(option_window, 7, 0, "   <F5> to Examine INCORRECT Answers", attr::normal);
    // Set by a walk that found nothing, and cleared here so the message appears once. A search can
    // turn round at an end of the bank, so the direction goes back to forward.
    if (run.no_match) {
        write_at(option_window, 11, 0, "              NO MATCHES FOUND", attr::light_magenta);
        run.no_match = false;
        run.walk_direction = move_forward;
    }
    write_at(option_window, 14, 0, "                 <ESC> EXIT", attr::normal);
    const int key = wait_for_key(0, "\x1b", {key::f1, key::f3, key::f5});
    if (is_escape(key)) {
        vpc::terminate(exit_normal);
    }
    run.review_mode = key == key::f1   ? review_all
                      : key == key::f3 ? review_correct
                                       : review_incorrect;
    clear_window(option_window);
}

int select_start() {
    write_at(option_window, 1, 0, "   <F1>  Start from beginning", attr::normal);
    write_at(option_window, 4, 0, "   <F3>  Start at Question 16", attr::normal);
    write_at(option_window, 7, 0, "   <F5>  Start at Question 31", attr::normal);
    write_at(option_window, 10, 0, "   <F7>  Start at Question 46", attr::normal);
    write_at(option_window, 14, 0, "                 <ESC> EXIT", attr::normal);
    const int key = wait_for_key(0, "\x1b", {key::f1, key::f3, key::f5, key::f7});
    if (is_escape(key)) {
        vpc::terminate(exit_normal);
    }
    close_window(option_window, 0);
    // Each file before the last covers 15 questions, so F5, question 31, has two files before it
    // and gives 3.
    return key == key::f1 ? 1 : key == key::f3 ? 2 : key == key::f5 ? 3 : 4;
}

}  // namespace zol::explain
