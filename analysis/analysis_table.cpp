#include "analysis/analysis_table.h"

#include "analysis/analysis_run.h"
#include "shared/file_error.h"

void read_analysis_table() {
    stop_on_file_error(
        read_analysis_table_file(analysis_table_file_name, analysis_run.analysis_table),
        "READ_SCORES");
}

void clear_counts() {
    analysis_run.correct_total = 0;
    analysis_run.topic_questions.fill(0);
    analysis_run.topic_correct.fill(0);
    analysis_run.group_questions.fill(0);
    analysis_run.group_correct.fill(0);
}

void count_answers() {
    AnalysisRun& run = analysis_run;
    for (int i = 0; i < question_count; ++i) {
        const int t = run.analysis_table[question_count + i];
        // A topic digit outside 1-6 has no row, but its question still counts in the totals.
        const bool has_row = t >= 1 && t <= topic_count;
        if (has_row) {
            ++run.topic_questions[t];
        }
        if (run.scores.answers[i] == run.analysis_table[i]) {
            ++run.correct_total;
            if (has_row) {
                ++run.topic_correct[t];
            }
        }
    }
    for (int g = 1; g <= group_count; ++g) {
        run.group_questions[g] = run.topic_questions[2 * g - 1] + run.topic_questions[2 * g];
        run.group_correct[g] = run.topic_correct[2 * g - 1] + run.topic_correct[2 * g];
    }
}
