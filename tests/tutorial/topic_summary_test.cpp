// The " SESSION STATUS " window on F8: the counts of this run only, and the screen beneath it
// unharmed.
#include <string>

#include "tests/tutorial/tutorial_fixture.h"

namespace zol::tutorial {

namespace tutorial_test {
namespace {

using Summary = TutorialRunTest;

// Screen row of topic t in the summary window, and the columns of its two counts.
constexpr int topic_row(int t) {
    return 14 + t;
}
constexpr int seen_column = 40;
constexpr int correct_column = 52;

TEST_F(Summary, F8RightAfterTheStartCountsTheQuestionOnTheScreen) {
    bank.write();
    run_keys(score_bytes(answered(0), 0), {key::f8});
    EXPECT_EQ(text_at(13, 28, 16), " SESSION STATUS ");
    EXPECT_EQ(text_at(14, 11, 47), "  TOPIC               QUESTIONS SEEN   CORRECT ");
    EXPECT_EQ(pc.attribute(14, 13), 7);
    EXPECT_EQ(text_at(topic_row(1), 11, 44),
              "  Pre-Algebra" + std::string(17, ' ') + "1" + std::string(11, ' ') + "0 ");
    EXPECT_EQ(pc.attribute(topic_row(1), 13), 13);
    const char* const names[7] = {"",
                                  " Pre-Algebra           ",
                                  " Elementary Algebra    ",
                                  " Intermediate Algebra  ",
                                  " Coordinate Geometry   ",
                                  " Plane Geometry        ",
                                  " Trigonometry          "};
    for (int t = 2; t <= 6; ++t) {
        EXPECT_EQ(text_at(topic_row(t), 12, 23), names[t]);
        EXPECT_EQ(text_at(topic_row(t), seen_column, 2), " 0");
        EXPECT_EQ(text_at(topic_row(t), correct_column, 2), " 0");
    }
    EXPECT_EQ(text_at(21, 11, 51), std::string(51, ' '));
    EXPECT_EQ(text_at(22, 26, 20), "<SPACE BAR> CONTINUE");
}

TEST_F(Summary, OnRequestOnlyTheSpaceBarClosesIt) {
    bank.write();
    run_keys(score_bytes(answered(0), 0), {key::f8, key::escape, key::enter, key::f1});
    EXPECT_EQ(text_at(13, 28, 16), " SESSION STATUS ");
    EXPECT_FALSE(screen_has("Tutorial help"));
}

TEST_F(Summary, ARunResumedAtFortySixCountsOnlyItsOwnAnswers) {
    bank.write_file(4);
    // Questions 1-45 answered in earlier runs; question 47 also holds its correct answer, but
    // this run answers it wrongly.
    std::string answers = answered(45, '1');
    answers[46] = static_cast<char>('0' + bank.questions[47].correct);
    const std::string scores = score_bytes(answers);
    // 46 right (A), 47 wrong (A for B), 48 right (C), 49 wrong (A for D), 50 right (E); F8 on 51
    run_keys(scores, text_keys("a a c a e ") + Keys{key::f8});
    struct Row {
        int topic;
        const char* seen;
        const char* correct;
    };
    // questions 46 to 51 are of topics 4, 5, 6, 1, 2 and 3
    for (const Row& row : {Row{1, " 1", " 0"}, Row{2, " 1", " 1"}, Row{3, " 1", " 0"},
                           Row{4, " 1", " 1"}, Row{5, " 1", " 0"}, Row{6, " 1", " 1"}}) {
        EXPECT_EQ(text_at(topic_row(row.topic), seen_column, 2), row.seen) << row.topic;
        EXPECT_EQ(text_at(topic_row(row.topic), correct_column, 2), row.correct) << row.topic;
    }

    // Answered rightly on its own screen, question 51 counts at once.
    run_keys(scores, text_keys("a a c a e ") + text_keys("a") + Keys{key::f8});
    EXPECT_EQ(text_at(topic_row(3), correct_column, 2), " 1");
}

TEST_F(Summary, TheQuestionOnTheScreenCountsAsSeenBeforeItIsAnswered) {
    bank.write();
    const std::string scores = score_bytes(answered(0), 0);
    run_keys(scores, text_keys("b ") + Keys{key::f8});
    EXPECT_EQ(text_at(topic_row(1), seen_column, 2), " 1");
    EXPECT_EQ(text_at(topic_row(1), correct_column, 2), " 0");
    EXPECT_EQ(text_at(topic_row(2), seen_column, 2), " 1");
}

TEST_F(Summary, TheScreenBeneathComesBackWithItsWindows) {
    bank.write();
    const std::string scores = score_bytes(answered(0), 0);
    EXPECT_EQ(screen_after(scores, {key::right, key::f2, key::f8, key::space}),
              screen_after(scores, {key::right, key::f2}));
    EXPECT_EQ(screen_after(scores, text_keys("d") + Keys{key::f8, key::space}),
              screen_after(scores, text_keys("d")));
    EXPECT_EQ(screen_after(scores, text_keys("d") + Keys{key::f5, key::f8, key::space}),
              screen_after(scores, text_keys("d") + Keys{key::f5}));
}

}  // namespace
}  // namespace tutorial_test

}  // namespace zol::tutorial
