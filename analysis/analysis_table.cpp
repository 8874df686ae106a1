/*
 * Loads the run's analysis table and marks the stored answers against it. Both must be in memory
 * before count_answers, which replaces any earlier counts.
 */
#include "analysis/analysis_table.h"

#include "analysis/analysis_run.h"
#include "shared/file_error.h"

namespace zol::analysis {

void read_analysis_table(AnalysisRun& run) {
    stop_on_file_error(read_analysis_table_file(analysis_table_file_name, run.analysis_table),
                       "READ_SCORES");
}

void clear_counts(AnalysisRun& run) {
    run.counts = TopicCounts{};
}

void count_answers(AnalysisRun& run) {
    run.counts = report::count_answers(run.scores.answers, run.analysis_table);
}

}  // namespace zol::analysis
