// The marking of a score file's sixty answers against the analysis table: how many are right in
// all, in each of the six topics and in each of the three groups of two topics.
#pragma once

#include <array>
#include <cstdint>

#include "formats/analysis_table.h"
#include "formats/score_file.h"

namespace zol::inline report {

constexpr int topic_count = 6;
constexpr int group_count = 3;

struct TopicCounts {
    int correct_total = 0;
    // Index 0 is unused: topics 1 to 6, groups 1 to 3.
    std::array<int, topic_count + 1> topic_questions{};
    std::array<int, topic_count + 1> topic_correct{};
    std::array<int, group_count + 1> group_questions{};
    std::array<int, group_count + 1> group_correct{};
};

using Answers = std::array<std::int16_t, question_count>;

// The topic (1-6) the table gives a question (0-59), or 0 when its digit names none.
int question_topic(const AnalysisTable& table, int question);

// Whether the stored answer to a question (0-59) is the table's key.
bool answered_right(const Answers& answers, const AnalysisTable& table, int question);

TopicCounts count_answers(const Answers& answers, const AnalysisTable& table);

}  // namespace zol::inline report
