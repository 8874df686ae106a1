#include "tutorial/topic_summary.h"

#include <cstdio>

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

void wait_for_character(char wanted) {
    while ((window_getche(0) & 0xFF) != wanted) {
    }
}

}  // namespace

void show_topic_summary(int kind) {
    show_window(6);
    clear_window(6);
    window_xy(6, 0, 0);
    window_puts(6, "  TOPIC               QUESTIONS SEEN   CORRECT ", 7);
    for (int t = 1; t <= 6; ++t) {
        char line[64];
        std::snprintf(line, sizeof line, " %s     %2d          %2d ", summary_topic_names[t],
                      tutorial_run.topic_seen[t], tutorial_run.topic_correct[t]);
        window_xy(6, t, 0);
        window_puts(6, line, 13);
    }
    window_xy(6, 7, 17);
    if (kind == summary_nothing_left) {
        window_puts(6, " TEST COMPLETED ", 7);
    } else if (kind == summary_end_of_run) {
        window_puts(6, " LAST QUESTION  ", 7);
    } else {
        window_puts(6, "                                      ", 7);
    }
    if (kind == summary_end_of_run) {
        window_xy(6, 8, 20);
        window_puts(6, "<ESC> EXIT", 7);
        wait_for_character(27);
    } else {
        window_xy(6, 8, 15);
        window_puts(6, "<SPACE BAR> CONTINUE", 7);
        wait_for_character(' ');
    }
    close_window(6, 0);
}
