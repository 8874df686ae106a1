/*
 * Draws the report in the frame window and waits for the user's decision. show_summary fills rows
 * 0 to 5 once, while show_report redraws the two tables and the key line below them on each call,
 * so a return from printing leaves the summary alone. Both read finished counts and change nothing
 * in the run.
 */
#include "analysis/report_screen.h"

#include <cstdio>
#include <string>

#include "analysis/analysis_run.h"
#include "analysis/report_text.h"
#include "platform/vpc.h"
#include "shared/report/percent.h"
#include "support/attributes.h"
#include "support/exit_status.h"
#include "support/key_wait.h"
#include "support/keys.h"
#include "support/windows.h"

namespace zol::analysis {

namespace {

// Pads to two places, so 7 becomes " 7" and lines up under the 60.
std::string two_digits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%2d", n);
    return text;
}

}  // namespace

void show_summary(const AnalysisRun& run) {
    write_at(frame_window, 0, 1, "STUDENT: ", attr::normal);
    window_xy(frame_window, 0, 11);
    window_puts_text(frame_window, run.scores.student_name, attr::cyan);
    write_at(frame_window, 2, 11, "Total Questions     = ", attr::normal);
    write_at(frame_window, 2, 35, "60", attr::cyan);
    write_at(frame_window, 3, 11, "Questions Correct   = ", attr::normal);
    write_at(frame_window, 3, 35, two_digits(run.counts.correct_total).c_str(), attr::cyan);
    write_at(frame_window, 4, 11, "Questions Incorrect = ", attr::normal);
    // Whatever was not counted as correct lands here: 45 correct answers out of 60 show 15.
    write_at(frame_window, 4, 35, two_digits(question_count - run.counts.correct_total).c_str(),
             attr::cyan);
    write_at(frame_window, 5, 11, "Percent Correct     = ", attr::normal);
    write_at(frame_window, 5, 35,
             one_decimal(percent_of(run.counts.correct_total, question_count), 4).c_str(),
             attr::cyan);
}

int show_report(const AnalysisRun& run) {
    write_at(frame_window, 7, 0, screen_topic_heading, attr::normal);
    for (int g = 1; g <= group_count; ++g) {
        write_at(
            frame_window, 7 + g, 0,
            screen_row(group_labels[g], run.counts.group_questions[g], run.counts.group_correct[g])
                .c_str(),
            attr::cyan);
    }
    write_at(frame_window, 12, 0, screen_item_heading, attr::normal);
    // Topic 1 lands on row 13, and the key line on row 22 leaves space for nine topics.
    for (int t = 1; t <= topic_count; ++t) {
        write_at(
            frame_window, 12 + t, 0,
            screen_row(topic_labels[t], run.counts.topic_questions[t], run.counts.topic_correct[t])
                .c_str(),
            attr::cyan);
    }
    write_at(frame_window, 22, 0, "<ESC> EXIT :  <F9> PRINT  ", attr::normal);
    // The low byte holds the character. F9 is the only other key waited for, so anything but Esc
    // means printing.
    if ((wait_for_key(0, "\x1b", {key::f9}) & 0xFF) == ch::escape) {
        vpc::terminate(exit_normal);
    }
    return print_asked;
}

}  // namespace zol::analysis
