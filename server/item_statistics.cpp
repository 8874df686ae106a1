#include "server/item_statistics.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace zol::server {
namespace {

// Sums kept in whole numbers, so that "the same in every run" is decided exactly.
struct Sums {
    std::int64_t n = 0, x = 0, y = 0, xx = 0, yy = 0, xy = 0;
    void add(std::int64_t a, std::int64_t b) {
        ++n;
        x += a;
        y += b;
        xx += a * a;
        yy += b * b;
        xy += a * b;
    }
    // n times the sum of squared deviations: zero exactly when the values never differ.
    std::int64_t spread_x() const { return n * xx - x * x; }
    std::int64_t spread_y() const { return n * yy - y * y; }
    std::optional<double> pearson() const {
        if (spread_x() == 0 || spread_y() == 0)
            return std::nullopt;
        return static_cast<double>(n * xy - x * y) /
               std::sqrt(static_cast<double>(spread_x()) * static_cast<double>(spread_y()));
    }
};

}  // namespace

TestStatistics item_statistics(const std::vector<Answers>& runs, const AnalysisTable& table) {
    TestStatistics result;
    result.runs = static_cast<int>(runs.size());
    std::vector<int> totals;
    for (const Answers& answers : runs)
        totals.push_back(count_answers(answers, table).correct_total);

    // Sum over the items of right * wrong, which is the runs squared times the sum of p * q.
    std::int64_t item_spread = 0;
    for (int q = 0; q < question_count; ++q) {
        ItemStatistics item;
        item.number = q + 1;
        const int key = table[static_cast<std::size_t>(q)];
        item.key = key >= 1 && key <= choices_per_question ? key : 0;
        Sums sums;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const int answer = runs[r][static_cast<std::size_t>(q)];
            if (answer >= 1 && answer <= choices_per_question)
                ++item.choices[static_cast<std::size_t>(answer - 1)];
            else
                ++item.no_answer;
            const int score = answered_right(runs[r], table, q) ? 1 : 0;
            item.right += score;
            sums.add(score, totals[r] - score);
        }
        if (!runs.empty())
            item.facility = static_cast<double>(item.right) / static_cast<double>(runs.size());
        item.discrimination = sums.pearson();
        item.flagged = item.discrimination &&
                       std::round(*item.discrimination * 100.0) < weak_discrimination * 100.0;
        item_spread += static_cast<std::int64_t>(item.right) * (result.runs - item.right);
        result.items.push_back(item);
    }

    Sums total_sums;
    for (const int total : totals)
        total_sums.add(total, 0);
    const std::int64_t total_spread = total_sums.spread_x();  // runs squared times the variance
    if (total_spread > 0) {
        constexpr double items = question_count;
        const double kr20 =
            items / (items - 1.0) *
            (1.0 - static_cast<double>(item_spread) / static_cast<double>(total_spread));
        const double deviation =
            std::sqrt(static_cast<double>(total_spread)) / static_cast<double>(result.runs);
        result.kr20 = kr20;
        result.sem = deviation * std::sqrt(std::max(0.0, 1.0 - kr20));
    }
    return result;
}

std::string two_decimals(const std::optional<double>& value) {
    if (!value)
        return {};
    char text[16];
    // A value that rounds to zero is shown without a sign.
    std::snprintf(text, sizeof text, "%.2f", std::fabs(*value) < 0.005 ? 0.0 : *value);
    return text;
}

}  // namespace zol::server
