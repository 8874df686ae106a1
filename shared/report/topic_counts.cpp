/*
 * Marks the stored answers against the analysis table, whose first question_count entries are the
 * keys and the next question_count the topics. One pass over the questions fills the total and the
 * topic counts; the groups are added up from the finished topic counts, so that step must come
 * last.
 */
#include "shared/report/topic_counts.h"

namespace zol::inline report {

int question_topic(const AnalysisTable& table, int question) {
    // Question 0 has its topic at index question_count, right after the last key.
    const int t = table[static_cast<std::size_t>(question_count + question)];
    return t >= 1 && t <= topic_count ? t : 0;
}

bool answered_right(const Answers& answers, const AnalysisTable& table, int question) {
    const auto q = static_cast<std::size_t>(question);
    return answers[q] == table[q];
}

TopicCounts count_answers(const Answers& answers, const AnalysisTable& table) {
    TopicCounts counts;
    for (int i = 0; i < question_count; ++i) {
        // A topic digit outside 1-6 has no row, but its question still counts in the totals.
        const int t = question_topic(table, i);
        if (t != 0) {
            ++counts.topic_questions[static_cast<std::size_t>(t)];
        }
        if (answered_right(answers, table, i)) {
            ++counts.correct_total;
            if (t != 0) {
                ++counts.topic_correct[static_cast<std::size_t>(t)];
            }
        }
    }
    // Group g joins topics 2g - 1 and 2g: group 2 adds up topics 3 and 4.
    for (std::size_t g = 1; g <= group_count; ++g) {
        counts.group_questions[g] =
            counts.topic_questions[2 * g - 1] + counts.topic_questions[2 * g];
        counts.group_correct[g] = counts.topic_correct[2 * g - 1] + counts.topic_correct[2 * g];
    }
    return counts;
}

}  // namespace zol::inline report
