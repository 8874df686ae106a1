// What a test maker asks of each question and of the whole form, over a class's finished runs:
// the facility, the corrected point-biserial discrimination and the choice counts, then the
// KR-20 reliability and the standard error of measurement.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "formats/analysis_table.h"
#include "shared/report/topic_counts.h"

namespace zol::server {

constexpr int choices_per_question = 5;

// Below this (two decimals) a question hardly tells the students who know from those who do
// not, or tells them apart the wrong way round.
constexpr double weak_discrimination = 0.10;

// With fewer runs than this the figures move a lot from one run to the next.
constexpr int few_runs = 20;

struct ItemStatistics {
    int number = 0;  // 1-60
    int key = 0;     // the right choice, 1-5; 0 when the table names none
    int right = 0;
    // The share right; none without runs.
    std::optional<double> facility;
    // Pearson's correlation of the item's 0/1 score with the total of the other items; none
    // where either is the same in every run.
    std::optional<double> discrimination;
    std::array<int, choices_per_question> choices{};  // runs that chose 1 to 5
    int no_answer = 0;                                // skipped, unseen or no choice
    // A discrimination below weak_discrimination.
    bool flagged = false;
};

struct TestStatistics {
    int runs = 0;
    std::vector<ItemStatistics> items;  // in question order
    // None where the totals are the same in every run (one run among them).
    std::optional<double> kr20;
    // The totals' standard deviation (population) times the square root of 1 - KR-20, in
    // questions.
    std::optional<double> sem;
};

// Every question of the runs' answers, marked against the analysis table.
TestStatistics item_statistics(const std::vector<Answers>& runs, const AnalysisTable& table);

// "0.83", "-0.12", "0.00" (never "-0.00"); empty for none.
std::string two_decimals(const std::optional<double>& value);

}  // namespace zol::server
