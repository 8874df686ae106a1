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

extern AnalysisRun analysis_run;

// The whole program: start-up, the opening help, the report and its printing; ends on Esc.
void analysis_main();

}  // namespace zol::analysis
