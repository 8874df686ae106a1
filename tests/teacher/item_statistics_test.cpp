// The item statistics against five runs worked by hand, the figures the runs cannot give, and
// `class report --questions` on real score files.
#include "server/item_statistics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "server/item_report.h"
#include "server/report_command.h"
#include "server/server.h"
#include "tests/analysis/analysis_files.h"
#include "tests/common/scratch_folder.h"
#include "tests/server/test_database.h"

namespace zol {

using namespace zol::server;
namespace fs = std::filesystem;

namespace {

// Every key is choice 1 except question 2's, choice 3.
AnalysisTable hand_table() {
    AnalysisTable table{};
    for (int q = 0; q < question_count; ++q) {
        table[static_cast<std::size_t>(q)] = q == 1 ? 3 : 1;
        table[static_cast<std::size_t>(question_count + q)] = 1;
    }
    return table;
}

// Questions 1-4 as the digits give them, 5-60 right (choice 1).
Answers run_of(const std::string& first_four) {
    Answers answers{};
    answers.fill(1);
    for (std::size_t q = 0; q < first_four.size(); ++q)
        answers[q] = static_cast<std::int16_t>(first_four[q] - '0');
    return answers;
}

// Right (1) or wrong (0) on questions 1-4:
//   run 1: 1 1 1 1  total 60     run 4: 1 0 0 0  total 57
//   run 2: 1 1 1 0  total 59     run 5: 0 0 0 1  total 57
//   run 3: 1 1 0 0  total 58
// Totals: mean 58.2, squared deviations 3.24 + 0.64 + 0.04 + 1.44 + 1.44 = 6.8, population
// variance 1.36. Facilities 0.8, 0.6, 0.4, 0.4, so p * q sums to 0.16 + 3 * 0.24 = 0.88 (the
// other 56 questions add nothing) and KR-20 = 60/59 * (1 - 0.88 / 1.36) = 0.3589; SEM =
// sqrt(1.36) * sqrt(1 - 0.3589) = 0.934.
// Question 1 against the rest (59 58 57 56 57): deviations .2 .2 .2 .2 -.8 and 1.6 .6 -.4 -1.4
// -.4, products summing to 0.4, squares to 0.8 and 5.2: r = 0.4 / sqrt(4.16) = 0.196.
// Question 2 (rest 59 58 57 57 57): 1.2 / sqrt(1.2 * 3.2) = 0.612.
// Question 3 (rest 59 58 58 57 57): 1.4 / sqrt(1.2 * 2.8) = 0.764.
// Question 4 (rest 59 59 58 57 56): -0.6 / sqrt(1.2 * 6.8) = -0.210.
const std::vector<Answers> hand_runs = {
    run_of("1311"), run_of("1312"), run_of("1343"), run_of("1242"), run_of("9051"),
};

TEST(ItemStatistics, FiveRunsWorkedByHand) {
    const TestStatistics stats = item_statistics(hand_runs, hand_table());
    EXPECT_EQ(stats.runs, 5);
    ASSERT_EQ(stats.items.size(), 60u);
    struct Expected {
        const char* facility;
        const char* discrimination;
        std::array<int, 5> choices;
        int no_answer;
        bool flagged;
    };
    const Expected expected[] = {
        {"0.80", "0.20", {4, 0, 0, 0, 0}, 1, false}, {"0.60", "0.61", {0, 1, 3, 0, 0}, 1, false},
        {"0.40", "0.76", {2, 0, 0, 2, 1}, 0, false}, {"0.40", "-0.21", {2, 2, 1, 0, 0}, 0, true},
        {"1.00", "", {5, 0, 0, 0, 0}, 0, false},  // right in every run: no correlation
    };
    for (std::size_t q = 0; q < std::size(expected); ++q) {
        SCOPED_TRACE("question " + std::to_string(q + 1));
        const ItemStatistics& item = stats.items[q];
        EXPECT_EQ(item.number, static_cast<int>(q) + 1);
        EXPECT_EQ(two_decimals(item.facility), expected[q].facility);
        EXPECT_EQ(two_decimals(item.discrimination), expected[q].discrimination);
        EXPECT_EQ(item.choices, expected[q].choices);
        EXPECT_EQ(item.no_answer, expected[q].no_answer);
        EXPECT_EQ(item.flagged, expected[q].flagged);
    }
    EXPECT_EQ(stats.items[1].key, 3);
    ASSERT_TRUE(stats.kr20 && stats.sem);
    EXPECT_NEAR(*stats.kr20, 60.0 / 59.0 * (1.0 - 0.88 / 1.36), 1e-12);
    EXPECT_NEAR(*stats.sem, std::sqrt(1.36) * std::sqrt(1.0 - *stats.kr20), 1e-12);
    EXPECT_EQ(reliability_line(stats), "KR-20 = 0.36   SEM = 0.9 questions");
    EXPECT_EQ(discrimination_flag(stats.items[3]), "negative");
    EXPECT_EQ(discrimination_flag(stats.items[0]), "");
}

TEST(ItemStatistics, WhatTooFewOrTooAlikeRunsCannotGive) {
    const AnalysisTable table = hand_table();
    // Two runs of equal totals (one misses question 1, the other question 3).
    const std::vector<Answers> alike = {run_of("0311"), run_of("1321")};
    // Question 1 splits three runs whose rest is the same: its rest score never varies.
    const std::vector<Answers> same_rest = {run_of("1311"), run_of("2311"), run_of("2311")};
    struct Case {
        const char* what;
        std::vector<Answers> runs;
        const char* facility;
        const char* discrimination;
        const char* reliability;
    };
    const Case cases[] = {
        {"no runs", {}, "", "", "KR-20 = -   SEM = - questions"},
        {"one run", {run_of("2311")}, "0.00", "", "KR-20 = -   SEM = - questions"},
        {"equal totals", alike, "0.50", "-1.00", "KR-20 = -   SEM = - questions"},
        {"a constant rest", same_rest, "0.33", "", "KR-20 = 0.00   SEM = 0.5 questions"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TestStatistics stats = item_statistics(c.runs, table);
        EXPECT_EQ(stats.runs, static_cast<int>(c.runs.size()));
        EXPECT_EQ(two_decimals(stats.items[0].facility), c.facility);
        EXPECT_EQ(two_decimals(stats.items[0].discrimination), c.discrimination);
        EXPECT_EQ(reliability_line(stats), c.reliability);
    }
}

TEST(ItemStatistics, TwoDecimalsNeverShowANegativeZero) {
    EXPECT_EQ(two_decimals(-0.004), "0.00");
    EXPECT_EQ(two_decimals(-0.006), "-0.01");
    EXPECT_EQ(two_decimals(std::nullopt), "");
}

class QuestionsCommand : public ::testing::Test {
  protected:
    void SetUp() override { ZOL_SKIP_WITHOUT(database_); }
    void add(const std::string& name, const std::string& score_bytes) {
        const std::int64_t id = *store_.add_account(name, "unused hash", false);
        const fs::path home = student_home(folder_.path().string(), id);
        fs::create_directories(home);
        write_file((home / score_file_name).string(), score_bytes);
    }
    std::string run(const std::vector<std::string>& arguments, int expected_status) {
        Settings settings;
        settings.data_folder = folder_.path().string();
        settings.launcher = (folder_.path() / "bin" / "zolmath").string();
        std::ostringstream out, err;
        EXPECT_EQ(run_report_command(store_, settings, arguments, out, err), expected_status)
            << err.str();
        return out.str() + err.str();
    }

    ScratchFolder folder_;
    TestDatabase database_;
    Store store_{database_.open(folder_.path())};
};

TEST_F(QuestionsCommand, CsvAndPlainReportCountOnlyFinishedRuns) {
    fs::create_directories(folder_.path() / "share" / "zolmath");
    write_file((folder_.path() / "share/zolmath" / analysis_table_file_name).string(),
               analysis_table_file(fixture_keys(), fixture_topics()));
    std::string wrong_first = fixture_keys();
    wrong_first[0] = '9';
    add("Ann", score_file("Ann", fixture_keys()));
    add("Bo", score_file("Bo", wrong_first));
    // A run under way counts nothing: its unanswered questions are not wrong yet.
    std::string under_way = score_file("Cy", std::string(60, '0'));
    under_way.replace(under_way.find("\r\n4\r\n"), 5, "\r\n1\r\n");
    add("Cy", under_way);

    const std::string csv = run({"report", "--questions", "--csv"}, 0);
    EXPECT_EQ(csv.substr(0, csv.find("\r\n") + 2),
              "Question,Key,Facility,Discrimination,Choice 1,Choice 2,Choice 3,Choice 4,"
              "Choice 5,No answer\r\n");
    // No bank files here: every key is shown with the letters A-E.
    EXPECT_NE(csv.find("\r\n1,A,0.50,,1,0,0,0,0,1\r\n2,B,1.00,,0,2,0,0,0,0\r\n"), std::string::npos)
        << csv;
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 61);

    const std::string plain = run({"report", "--csv", "--questions"}, 0);
    EXPECT_EQ(plain, csv);
    const std::string text = run({"report", "--questions"}, 0);
    EXPECT_EQ(text.rfind("From 2 finished runs", 0), 0u) << text;
    EXPECT_NE(text.find("fewer than about 20"), std::string::npos);
    EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1),
              "KR-20 = 0.00   SEM = 0.5 questions\n");
    for (const auto& wrong : std::vector<std::vector<std::string>>{
             {"report", "--questions", "--questions"}, {"report", "--question"}})
        EXPECT_NE(run(wrong, 2).find("usage:"), std::string::npos);
}

}  // namespace

}  // namespace zol
