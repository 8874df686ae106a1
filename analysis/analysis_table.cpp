#include "analysis/analysis_table.h"

#include "analysis/analysis_run.h"
#include "shared/file_error.h"

namespace zol::analysis {

void read_analysis_table() {
    stop_on_file_error(
        read_analysis_table_file(analysis_table_file_name, analysis_run.analysis_table),
        "READ_SCORES");
}

void clear_counts() {
    analysis_run.counts = TopicCounts{};
}

void count_answers() {
    analysis_run.counts = report::count_answers(analysis_run.scores.answers, analysis_run.analysis_table);
}

}  // namespace zol::analysis
