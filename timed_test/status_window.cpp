/*
 * Shows the session status window for one moment of a run: it draws either the tallied counts or a
 * banner, waits for a key and closes the window. The kind picks the content and, in the
 * end-of-questions case, the prompt. There Esc saves the scores and ends the program, so the
 * caller gets control back just for the review.
 */
#include <cstdio>

#include "platform/vpc.h"
#include "support/attributes.h"
#include "support/exit_status.h"
#include "support/key_wait.h"
#include "support/windows.h"
#include "timed_test/timed_test_run.h"

namespace zol::timed_test {

namespace {

const char* const count_labels[3] = {
    " Questions viewed    ",
    " Questions answered  ",
    " Questions skipped   ",
};

const char* const banners[5] = {
    "                                  ", "                  TEST COMPLETED  ",
    "                  FIRST QUESTION  ", "                  TEST COMPLETED  ",
    "                   TIME EXPIRED   ",
};

}  // namespace

void show_test_status(TimedTestRun& run, int kind, const char* text) {
    int viewed = 0;
    int answered = 0;
    int skipped = 0;
    show_window(status_window);
    if (kind == status_counts) {
        write_at(status_window, 1, 17, text, attr::light_red);
        for (std::int16_t code : run.scores.answers) {
            // Codes other than 9 and 1 to 5 count as not viewed. Codes 3, 9, 0 give one answered,
            // one skipped and two viewed.
            if (code == 9) {
                ++skipped;
            } else if (code >= 1 && code <= 5) {
                ++answered;
            }
        }
        viewed = answered + skipped;
        const int counts[3] = {viewed, answered, skipped};
        for (int k = 0; k < 3; ++k) {
            char line[40];
            std::snprintf(line, sizeof line, "%s   %2d", count_labels[k], counts[k]);
            write_at(status_window, 2 + k, 12, line, attr::light_magenta);
        }
    } else {
        // A kind outside 1 to 4 falls back to the blank banner, which keeps the index inside the
        // table.
        write_at(status_window, 1, 0, banners[kind >= 1 && kind <= 4 ? kind : 0],
                 attr::light_magenta);
    }
    if (kind == status_end_of_questions) {
        write_at(status_window, 5, 7, "<SPACE BAR> REVIEW TEST :  <ESC> EXIT", attr::normal);
        if ((wait_for_key(0, "\x1b ") & 0xFF) == ch::escape) {
            // The save must come before the program ends.
            save_test_scores(run);
            vpc::terminate(exit_normal);
        }
    } else {
        write_at(status_window, 5, 15, "<SPACE BAR> CONTINUE", attr::normal);
        wait_for_space_bar();
    }
    close_window(status_window, 0);
}

}  // namespace zol::timed_test
