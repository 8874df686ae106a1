/*
 * Checks how the analysis table is read from its file and how sixty answers are counted against
 * it. The tests write a table file, read_analysis_table turns its characters into the numbers of
 * run.analysis_table, and count_answers compares the answers with the keys there and fills
 * run.counts by total, topic and group. The table has to be read before the counting, because keys
 * and topics both come from it. All the steps share the one run, so a test that loops over several
 * inputs starts each round with a new one.
 */
#include <string>

#include "analysis/analysis_run.h"
#include "analysis/analysis_table.h"
#include "shared/report/percent.h"
#include "tests/analysis/analysis_files.h"
#include "tests/common/machine_fixture.h"

namespace zol::analysis {

namespace {

class Counting : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        run = AnalysisRun{};
    }

    // Reads the table file and the answers, then counts.
    void count(const std::string& table_file, const std::string& answers) {
        write_file(analysis_table_file_name, table_file);
        read_analysis_table(run);
        // A string shorter than 60 is filled up with 0, the stored value for a question without an
        // answer.
        for (std::size_t i = 0; i < 60; ++i)
            run.scores.answers[i] = i < answers.size() ? answers[i] - '0' : 0;
        count_answers(run);
    }
    void count(const std::string& answers) {
        count(analysis_table_file(fixture_keys(), fixture_topics()), answers);
    }

    // The parameters stand in the order of a report row, questions first, while percent_of takes
    // the correct count first.
    std::string row_percent(int questions, int correct) {
        return one_decimal(percent_of(correct, questions), 5);
    }

    ScratchFolder folder;
    AnalysisRun run;
};

TEST_F(Counting, TheTableIsTheKeysThenTheTopicsAfterTheFreeFirstLine) {
    write_file(analysis_table_file_name, analysis_table_file(fixture_keys(), fixture_topics()));
    read_analysis_table(run);
    // Question q has its key in entry q - 1 and its topic in entry 59 + q, so question 17 has its
    // topic in entry 76.
    const auto& table = run.analysis_table;
    EXPECT_EQ(table[0], 1);
    EXPECT_EQ(table[4], 5);
    EXPECT_EQ(table[59], 5);
    EXPECT_EQ(table[60], 1);
    EXPECT_EQ(table[76], 2);  // question 17 opens topic 2
    EXPECT_EQ(table[119], 6);
}

// Each case looks at the one entry that its rule decides. In the third, the 3, the line end and
// 118 more digits fill all 120 entries, so the 4 after them is left out. In the fourth, 23
// characters are taken as the title and the 7 behind them becomes entry 0.
TEST_F(Counting, TheTableTakesEveryCharacterInTurn) {
    struct Case {
        const char* why;
        std::string file;
        std::size_t entry;
        int value;
    };
    const std::string digits(120, '3');
    const Case cases[] = {
        {"a non-digit reads as 0", "title\nx" + digits.substr(1), 0, 0},
        {"a line end inside the digits shifts the rest", "title\n3\r\n" + digits, 1, 0},
        {"... and pushes the last digit out", "title\n3\n" + digits.substr(0, 118) + "4", 119, 3},
        {"a first line of more than 23 characters spills", std::string(23, 'a') + "7\n" + digits, 0,
         7},
        {"... and so does its line end", std::string(23, 'a') + "\n" + digits, 0, 0},
        {"characters after the 120th are not used", "t\n" + digits + "999\n", 119, 3},
        {"a short file leaves the rest at 0", "t\n333", 3, 0},
    };
    for (const Case& c : cases) {
        // A 3 left from the case before could otherwise stand in entry 3, which the short file has
        // to leave at 0.
        run = AnalysisRun{};
        write_file(analysis_table_file_name, c.file);
        read_analysis_table(run);
        EXPECT_EQ(run.analysis_table[c.entry], c.value) << c.why;
    }
}

TEST_F(Counting, AMissingOrEmptyTableFileStopsTheProgram) {
    EXPECT_EQ(exit_status_of([this] { read_analysis_table(run); }), 99);
    EXPECT_EQ(pc.row_text(0).substr(0, 35), "ERROR : can't open file READ_SCORES");
    // The file now opens but has nothing to read, which gives the other message, on row 22 instead
    // of row 0.
    write_file(analysis_table_file_name, "");
    EXPECT_EQ(exit_status_of([this] { read_analysis_table(run); }), 99);
    EXPECT_EQ(pc.row_text(22).substr(0, 29), "ERROR : I/O error READ_SCORES");
}

TEST_F(Counting, AllRight) {
    count(fixture_keys());
    EXPECT_EQ(run.counts.correct_total, 60);
    // The width 4 is a minimum: 100.0 needs five characters and is not cut.
    EXPECT_EQ(one_decimal(percent_of(60, 60), 4), "100.0");
    const int sizes[7] = {0, 16, 8, 12, 9, 10, 5};
    for (int t = 1; t <= 6; ++t) {
        EXPECT_EQ(run.counts.topic_questions[t], sizes[t]) << t;
        EXPECT_EQ(run.counts.topic_correct[t], sizes[t]) << t;
    }
    // Two topics in turn make a group: 16 + 8, 12 + 9 and 10 + 5. Entry 0 is a filler, as topics
    // and groups count from 1.
    const int group_sizes[4] = {0, 24, 21, 15};
    for (int g = 1; g <= 3; ++g) {
        EXPECT_EQ(run.counts.group_questions[g], group_sizes[g]) << g;
        EXPECT_EQ(run.counts.group_correct[g], group_sizes[g]) << g;
    }
}

TEST_F(Counting, AFreshScoreFileHasNothingRightAndKeepsTheQuestionCounts) {
    count(std::string(60, '0'));
    EXPECT_EQ(run.counts.correct_total, 0);
    EXPECT_EQ(run.counts.topic_questions[1], 16);
    EXPECT_EQ(run.counts.topic_correct[1], 0);
    EXPECT_EQ(run.counts.group_questions[3], 15);
    EXPECT_EQ(run.counts.group_correct[3], 0);
    EXPECT_EQ(row_percent(15, 0), "  0.0");
}

TEST_F(Counting, SkippedAndUnansweredAreNeverRight) {
    // Only a stored choice can match a key: 9 and 0 are never one.
    std::string answers = fixture_keys();
    // These three and the two below all lie in topic 1, which keeps 16 - 5 = 11 right. With
    // question 60 wrong too, the total is 60 - 6 = 54.
    for (int q : {1, 6, 11})
        answers[static_cast<std::size_t>(q - 1)] = '9';
    for (int q : {2, 7})
        answers[static_cast<std::size_t>(q - 1)] = '0';
    answers[59] = '1';  // a wrong choice on the last question
    count(answers);
    EXPECT_EQ(run.counts.correct_total, 54);
    EXPECT_EQ(run.counts.topic_correct[1], 11);
    EXPECT_EQ(run.counts.topic_correct[6], 4);
    EXPECT_EQ(run.counts.group_correct[1], 19);
    EXPECT_EQ(run.counts.group_correct[3], 14);
}

TEST_F(Counting, TwentyAndFortyRight) {
    for (int right : {20, 40}) {
        run = AnalysisRun{};
        std::string answers = fixture_keys().substr(0, static_cast<std::size_t>(right));
        answers += std::string(60 - answers.size(), '9');
        count(answers);
        EXPECT_EQ(run.counts.correct_total, right);
        EXPECT_EQ(one_decimal(percent_of(run.counts.correct_total, 60), 4),
                  right == 20 ? "33.3" : "66.7");
    }
}

// 1 of 16 is exactly 6.25, so the test fails if a half is rounded down or to the even digit, which
// would give 6.2.
TEST_F(Counting, OneOfSixteenIsSixPointThree) {
    count(answers_with_correct({1, 3, 12, 0, 7, 3}));
    EXPECT_EQ(run.counts.correct_total, 26);
    EXPECT_EQ(run.counts.topic_correct[1], 1);
    EXPECT_EQ(row_percent(run.counts.topic_questions[1], run.counts.topic_correct[1]), "  6.3");
    EXPECT_EQ(run.counts.group_correct[1], 4);
    EXPECT_EQ(run.counts.group_correct[2], 12);
    EXPECT_EQ(run.counts.group_correct[3], 10);
}

TEST_F(Counting, TopicDigitsOutsideTheSixCountOnlyInTheTotals) {
    std::string topics = fixture_topics();
    topics[0] = '0';   // question 1, answered right
    topics[1] = '7';   // question 2, answered right
    // Question 21 belonged to topic 2, which falls from 8 questions to 7, as topic 1 falls from 16
    // to 14. Group 1 is their sum, 21, so the three questions are missing there too.
    topics[20] = '9';  // question 21, answered wrong
    std::string answers = fixture_keys();
    answers[20] = '9';
    count(analysis_table_file(fixture_keys(), topics), answers);
    EXPECT_EQ(run.counts.correct_total, 59);
    EXPECT_EQ(run.counts.topic_questions[1], 14);
    EXPECT_EQ(run.counts.topic_correct[1], 14);
    EXPECT_EQ(run.counts.topic_questions[2], 7);
    EXPECT_EQ(run.counts.topic_correct[2], 7);
    EXPECT_EQ(run.counts.group_questions[1], 21);
}

TEST_F(Counting, ATopicWithoutQuestionsShowsItsCountsAndZero) {
    std::string topics = fixture_topics();
    for (char& t : topics)
        if (t == '6')
            t = '5';
    count(analysis_table_file(fixture_keys(), topics), fixture_keys());
    EXPECT_EQ(run.counts.topic_questions[6], 0);
    EXPECT_EQ(run.counts.topic_correct[6], 0);
    EXPECT_EQ(run.counts.group_questions[3], 15);
    // With no questions the percentage is 0 of 0, which has to come out as 0.0.
    EXPECT_EQ(row_percent(run.counts.topic_questions[6], run.counts.topic_correct[6]), "  0.0");
}

TEST_F(Counting, ALineEndInsideTheDigitsShiftsTheTopics) {
    // The line end becomes the key of question 31, so every later entry moves one place on and
    // question 60's topic is question 59's; question 31's stored 0 now matches its "key" 0.
    const std::string keys = fixture_keys();
    const std::string file =
        "T\r\n" + keys.substr(0, 30) + "\r\n" + keys.substr(30) + fixture_topics() + "\r\n";
    std::string answers = keys;
    answers[30] = '0';
    count(file, answers);
    EXPECT_EQ(run.analysis_table[30], 0);
    EXPECT_EQ(run.analysis_table[60], 5);  // question 1's topic is the last key
    // Topic 5 has its ten questions, now 47 to 56, and question 1. Topic 6 keeps four, 57 to 60,
    // as its last digit is pushed out of the table.
    EXPECT_EQ(run.counts.topic_questions[5] + run.counts.topic_questions[6], 15);
    EXPECT_EQ(run.counts.correct_total,
              31);  // 30 before the line end, question 31, no more
}

}  // namespace

}  // namespace zol::analysis
