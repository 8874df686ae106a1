#include "tutorial/topic_summary.h"

#include <cstdio>

#include "support/attributes.h"
#include "support/key_wait.h"
#include "support/windows.h"
#include "tutorial/tutorial_run.h"

namespace {

// The summary's own, wider forms of the topic names, so that the counts line up under the
// headings.
const char* const summary_topic_names[7] = {
    "",
    " Pre-Algebra           ",
    " Elementary Algebra    ",
    " Intermediate Algebra  ",
    " Coordinate Geometry   ",
    " Plane Geometry        ",
    " Trigonometry          ",
};

}  // namespace

void show_topic_summary(int kind) {
    show_window(6);
    clear_window(6);
    window_xy(6, 0, 0);
    window_puts(6, "  TOPIC               QUESTIONS SEEN   CORRECT ", attr::normal);
    for (int t = 1; t <= 6; ++t) {
        char line[64];
        std::snprintf(line, sizeof line, " %s     %2d          %2d ", summary_topic_names[t],
                      tutorial_run.topic_seen[t], tutorial_run.topic_correct[t]);
        window_xy(6, t, 0);
        window_puts(6, line, attr::light_magenta);
    }
    window_xy(6, 7, 17);
    if (kind == summary_nothing_left) {
        window_puts(6, " TEST COMPLETED ", attr::normal);
    } else if (kind == summary_end_of_run) {
        window_puts(6, " LAST QUESTION  ", attr::normal);
    } else {
        window_puts(6, "                                      ", attr::normal);
    }
    if (kind == summary_end_of_run) {
        window_xy(6, 8, 20);
        window_puts(6, "<ESC> EXIT", attr::normal);
        wait_for_key(0, "\x1b");
    } else {
        window_xy(6, 8, 15);
        window_puts(6, "<SPACE BAR> CONTINUE", attr::normal);
        wait_for_space_bar();
    }
    close_window(6, 0);
}
