/*
 * Fills the summary window with one row per topic, waits for a key and closes the window again.
 * The window must already have been made, which start-up does before any summary is shown. The
 * kind picks both the status line and the key that ends the wait.
 */
#include "tutorial/topic_summary.h"

#include <cstdio>

#include "shared/report/report_labels.h"
#include "support/attributes.h"
#include "support/key_wait.h"
#include "support/windows.h"
#include "tutorial/tutorial_run.h"

namespace zol::tutorial {

namespace {

// The report's topic labels cut to the summary's column, so that the counts line up under the
// headings.
constexpr int summary_name_width = 23;

}  // namespace

void show_topic_summary(const TutorialRun& run, int kind) {
    show_window(summary_window);
    clear_window(summary_window);
    window_xy(summary_window, 0, 0);
    window_puts(summary_window, "  TOPIC               QUESTIONS SEEN   CORRECT ", attr::normal);
    // Row 0 holds the headings, so the topic number doubles as its row.
    for (int t = 1; t <= 6; ++t) {
        char line[64];
        // Width and precision are both 23: short labels are padded and long ones cut, so a row
        // with two-digit counts is 44 characters.
        std::snprintf(line, sizeof line, " %-*.*s     %2d          %2d ", summary_name_width,
                      summary_name_width, topic_labels[t], run.topic_seen[t], run.topic_correct[t]);
        window_xy(summary_window, t, 0);
        window_puts(summary_window, line, attr::light_magenta);
    }
    window_xy(summary_window, 7, 17);
    if (kind == summary_nothing_left) {
        window_puts(summary_window, " TEST COMPLETED ", attr::normal);
    } else if (kind == summary_end_of_run) {
        window_puts(summary_window, " LAST QUESTION  ", attr::normal);
    } else {
        window_puts(summary_window, "                                      ", attr::normal);
    }
    if (kind == summary_end_of_run) {
        window_xy(summary_window, 8, 20);
        window_puts(summary_window, "<ESC> EXIT", attr::normal);
        // Only Esc is accepted here, since the run ends after this summary.
        wait_for_key(0, "\x1b");
    } else {
        window_xy(summary_window, 8, 15);
        window_puts(summary_window, "<SPACE BAR> CONTINUE", attr::normal);
        wait_for_space_bar();
    }
    close_window(summary_window, 0);
}

}  // namespace zol::tutorial
