// The program-wide state of Score & Analysis: what it read at start-up and what it counted.
#pragma once

#include <array>

#include "formats/analysis_table.h"
#include "formats/help_file.h"
#include "formats/score_file.h"

constexpr int topic_count = 6;
constexpr int group_count = 3;

struct AnalysisRun {
    ScoreRecord scores;  // only student_name and answers are used
    HelpTable help;
    AnalysisTable analysis_table{};
    int correct_total = 0;
    // Index 0 is unused: topics 1 to 6, groups 1 to 3.
    std::array<int, topic_count + 1> topic_questions{};
    std::array<int, topic_count + 1> topic_correct{};
    std::array<int, group_count + 1> group_questions{};
    std::array<int, group_count + 1> group_correct{};
};

extern AnalysisRun analysis_run;

// The whole program: start-up, the opening help, the report and its printing; ends on Esc.
void analysis_main();
