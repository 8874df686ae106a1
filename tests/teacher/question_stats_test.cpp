// The questions' figures from a small class, and the chart's escaping.
#include "server/question_stats.h"

#include <gtest/gtest.h>

#include "server/svg_chart.h"
#include "server/teacher_pages.h"

namespace zol {

using namespace zol::server;

namespace {

// Keys all 1; questions 1-30 topic 1, 31-60 topic 2.
ClassReport class_of(const std::vector<std::pair<int, std::string>>& runs) {
    ClassReport report;
    for (int q = 0; q < question_count; ++q) {
        report.table[static_cast<std::size_t>(q)] = 1;
        report.table[static_cast<std::size_t>(question_count + q)] = q < 30 ? 1 : 2;
    }
    std::int64_t id = 0;
    for (const auto& [status, answers] : runs) {
        ScoreRecord scores;
        scores.mode_status = static_cast<std::int16_t>(status);
        for (std::size_t q = 0; q < answers.size(); ++q)
            scores.answers[q] = static_cast<std::int16_t>(answers[q] - '0');
        report.students.push_back(
            student_result(Account{++id, "S" + std::to_string(id), "", false, Role::student,
                                   std::nullopt, standard_test_minutes},
                           scores, report.table));
    }
    return report;
}

TEST(QuestionStats, ShareRightCommonWrongChoiceAndDiscrimination) {
    // Six finished runs, strongest to weakest by total; the run under way never counts.
    const std::string all_right(60, '1');
    std::string strong = all_right, middle = all_right, weak(60, '2');
    middle.replace(30, 30, std::string(30, '3'));  // topic 2 all wrong
    weak[0] = '1';                                 // the weakest still get question 1
    strong[1] = '4';                               // question 2: the strong miss it
    ClassReport report = class_of({{4, all_right},
                                   {8, strong},
                                   {4, middle},
                                   {4, middle},
                                   {4, weak},
                                   {8, weak},
                                   {1, std::string(60, '5')}});
    const ClassQuestions q = class_questions(report);
    EXPECT_EQ(q.students, 6);
    ASSERT_EQ(q.questions.size(), 60u);
    // Question 1: everyone right, so it separates no one.
    EXPECT_EQ(q.questions[0].right, 6);
    EXPECT_EQ(q.questions[0].common_wrong, 0);
    EXPECT_EQ(q.questions[0].discrimination, 0.0);
    // Question 2: top third (all right, strong) has one right; bottom third (weak, weak) none.
    EXPECT_EQ(q.questions[1].right, 3);
    EXPECT_EQ(q.questions[1].common_wrong, 2);
    EXPECT_EQ(q.questions[1].common_wrong_count, 2);
    EXPECT_EQ(q.questions[1].discrimination, 0.5);
    // Question 31: both top right, both bottom wrong; the middle's wrong 3s tie the weak 2s, and
    // the lower choice is named.
    EXPECT_EQ(q.questions[30].right, 2);
    EXPECT_EQ(q.questions[30].common_wrong, 2);
    EXPECT_EQ(q.questions[30].discrimination, 1.0);
    EXPECT_EQ(discrimination_text(q.questions[30].discrimination), "+1.00");
    EXPECT_EQ(discrimination_text(-0.25), "-0.25");
    EXPECT_EQ(discrimination_text(0.0), "0.00");
    // Topic 2 is the weaker: 2 of 6 right on each of its 30 questions.
    ASSERT_EQ(q.topics.size(), 2u);
    EXPECT_EQ(q.topics[0].topic, 2);
    EXPECT_EQ(q.topics[0].correct, 60);
    EXPECT_EQ(q.topics[0].questions, 180);
    EXPECT_EQ(q.topics[1].topic, 1);
}

TEST(QuestionStats, FewerThanThreeFinishedRunsHaveNoDiscrimination) {
    const ClassQuestions q =
        class_questions(class_of({{4, std::string(60, '1')}, {8, std::string(60, '2')}}));
    EXPECT_EQ(q.students, 2);
    EXPECT_FALSE(q.questions[0].discrimination.has_value());
    EXPECT_EQ(discrimination_text(q.questions[0].discrimination), "\xE2\x80\x93");
}

TEST(Charts, LabelsAndValuesAreEscapedAndBarsStayInTheirArea) {
    const std::string bars =
        horizontal_bar_chart({{"<script>&", 150, "\"150\""}, {"b", -5, "x"}}, "A <title>");
    EXPECT_EQ(bars.find("<script"), std::string::npos);
    EXPECT_NE(bars.find("&lt;script&gt;&amp;"), std::string::npos);
    EXPECT_NE(bars.find("&quot;150&quot;"), std::string::npos);
    EXPECT_NE(bars.find("<title>A &lt;title&gt;</title>"), std::string::npos);
    EXPECT_NE(bars.find("width=\"360.0\""), std::string::npos);  // 150 % drawn as 100 %
    EXPECT_NE(bars.find("width=\"0.0\""), std::string::npos);    // and -5 % as 0
    const std::string columns = column_chart({{"1", 50, "<b>"}}, "t");
    EXPECT_EQ(columns.find("<b>"), std::string::npos);
    EXPECT_NE(columns.find("height=\"60.0\""), std::string::npos);
}

}  // namespace

}  // namespace zol
