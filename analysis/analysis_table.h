// The analysis table file "zm_zol.dat" and the marking of the stored answers against it.
#pragma once

#include "formats/analysis_table.h"

namespace zol::analysis {

struct AnalysisRun;

// Fills run.analysis_table; fatal with the label "READ_SCORES".
void read_analysis_table(AnalysisRun& run);

// Sets every per-topic and per-group count and the correct total to 0.
void clear_counts(AnalysisRun& run);

// Marks the 60 answers and fills the correct total and the topic and group counts.
void count_answers(AnalysisRun& run);

}  // namespace zol::analysis
