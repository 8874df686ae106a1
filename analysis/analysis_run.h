// The program-wide state of Score & Analysis: what it read at start-up and what it counted.
#pragma once

#include "formats/analysis_table.h"
#include "formats/help_file.h"
#include "formats/score_file.h"
#include "shared/report/topic_counts.h"

namespace zol::analysis {

struct AnalysisRun {
    ScoreRecord scores;  // only student_name and answers are used
    HelpTable help;
    AnalysisTable analysis_table{};
    TopicCounts counts;
};

// The whole program: start-up, the opening help, the report and its printing; ends on Esc. The
// run is its own, passed down to each routine.
void analysis_main();

}  // namespace zol::analysis
