// The option selection and the walk over the four bank files: which questions the review stops
// at, in which order, and where the end-of-bank notices and "NO MATCHES FOUND" appear.

#include "platform/vpc.h"
#include "tests/explain/explain_fixture.h"

namespace zol::explain {

namespace explain_test {
namespace {

class Walk : public ExplainTest {};

// A search from question 1 that finds nothing has counted all sixty when it reaches question
// 60, and ends there with the note in the option selection.
struct NoMatchCase {
    const char* name;
    std::uint16_t mode_key;
    bool all_correct;  // otherwise every answer is wrong, skipped or missing
    friend void PrintTo(const NoMatchCase& c, std::ostream* os) { *os << c.name; }
};

class NoMatchFromQuestionOne : public Walk, public ::testing::WithParamInterface<NoMatchCase> {};

TEST_P(NoMatchFromQuestionOne, EndsAtQuestionSixtyWithTheNote) {
    if (GetParam().all_correct) {
        answers = correct_answers();
    } else {
        answers = wrong_answers();
        answers[4] = '9';
        answers[20] = '0';
        answers[59] = '0';
    }
    press({key::space, GetParam().mode_key, key::f1});
    // The note goes when options are chosen again.
    press({key::f1, key::escape});
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(walk_seen(), "help0 modes starts modes! starts");
    const Frame& note = frame(3);
    EXPECT_EQ(note.text(19, 15, 30), "              NO MATCHES FOUND");
    EXPECT_EQ(note.attribute(19, 29), 13);
    EXPECT_EQ(note.text(9, 15, 36), "   <F1> to Examine ALL Answers      ");
    EXPECT_FALSE(searching(note));
    EXPECT_EQ(frame(4).text(19, 15, 30), std::string(30, ' '));
}

INSTANTIATE_TEST_SUITE_P(, NoMatchFromQuestionOne,
                         ::testing::Values(NoMatchCase{"IncorrectWhenAllAreRight", key::f5, true},
                                           NoMatchCase{"CorrectWhenNoneIsRight", key::f3, false}),
                         CaseName());

TEST_F(Walk, TheNoteIsShownOnceOnly) {
    answers = correct_answers();
    press({key::space, key::f5, key::f1});  // nothing incorrect: the note
    press({key::f1, key::f1});              // ALL from question 1
    press({key::escape, key::escape});
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(walk_seen(), "help0 modes starts modes! starts Q01 modes");
}

// From question 16, 31 or 46 the counts never reach sixty at question 60, so the search turns at
// each end of the bank until the student gives up.
TEST_F(Walk, ASearchFromLaterKeepsTurningAtTheNotices) {
    answers = correct_answers();
    press({key::space, key::f5, key::f3});
    press({key::space, key::space, key::space, key::space, key::escape});
    press(key::escape);
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(walk_seen(), "help0 modes starts LAST FIRST LAST FIRST LAST modes");
    EXPECT_TRUE(searching(frame(3)));  // the panel stays up behind the notice
    EXPECT_TRUE(searching(frame(4)));
    EXPECT_EQ(frame(3).text(18, 11, 34), "                   LAST QUESTION  ");
    EXPECT_EQ(frame(3).attribute(18, 30), 13);
    EXPECT_EQ(frame(3).text(22, 11, 43), "     SPACE BAR to CONTINUE :  <ESC> to EXIT");
    EXPECT_EQ(frame(4).text(18, 11, 34), "                  FIRST QUESTION  ");
    EXPECT_FALSE(searching(last_frame()));
    EXPECT_FALSE(last_frame().shows("NO MATCHES FOUND"));
}

// The counters run on across a notice, and question 60 counts again when it is examined again.
TEST_F(Walk, OnlyQuestionOneIncorrectEndsAfterTheTurnAtQuestionSixty) {
    answers = correct_answers();
    answers[0] = wrong_for(1);
    press({key::space, key::f5, key::f1});
    press({key::space, key::space});
    press(key::escape);
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(walk_seen(), "help0 modes starts Q01 LAST modes!");
}

// Answer codes 0 and 9 count as incorrect: seen under INCORRECT and ALL, never under CORRECT.
struct ReviewCase {
    const char* name;
    std::uint16_t mode_key;
    const char* seen;
    friend void PrintTo(const ReviewCase& c, std::ostream* os) { *os << c.name; }
};

class MissingAnswers : public Walk, public ::testing::WithParamInterface<ReviewCase> {};

TEST_P(MissingAnswers, AreReviewedAsIncorrect) {
    answers = correct_answers();
    answers[1] = '0';
    answers[2] = '9';
    press({key::space, GetParam().mode_key, key::f1});
    press({key::space, key::space, key::space, key::escape, key::escape});
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(walk_seen(), GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(
    , MissingAnswers,
    ::testing::Values(ReviewCase{"All", key::f1, "help0 modes starts Q01 Q02 Q03 Q04 modes"},
                      ReviewCase{"Correct", key::f3, "help0 modes starts Q01 Q04 Q05 Q06 modes"},
                      // Past question 3 nothing fits: the search turns at question 60 (57 counted,
                      // not 60) and comes back to question 3.
                      ReviewCase{"Incorrect", key::f5,
                                 "help0 modes starts Q02 Q03 LAST Q03 modes"}),
    CaseName());

TEST_F(Walk, AllStaysForwardAtTheLastQuestion) {
    press({key::space, key::f1, key::f7});
    for (int i = 0; i < 14; ++i)
        press(key::space);
    press({key::space, key::space, key::space, key::space, key::escape, key::escape});
    EXPECT_EQ(run(), -99);
    std::string expected = "help0 modes starts";
    for (int q = 46; q <= 60; ++q)
        expected += " Q" + two_digits(q);
    expected += " LAST Q60 LAST Q60 modes";
    EXPECT_EQ(walk_seen(), expected);
}

TEST_F(Walk, PreviousOnQuestionOneShowsItAgainAfterTheNotice) {
    press({key::space, key::f1, key::f1});
    press({key::f3, key::space, key::space, key::f3, key::f3, key::escape, key::escape});
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(walk_seen(), "help0 modes starts Q01 FIRST Q01 Q02 Q01 FIRST modes");
}

TEST_F(Walk, CrossesBetweenTheFilesBothWays) {
    press({key::space, key::f1, key::f3});
    press({key::f3, key::space, key::space});
    press({key::escape, key::f1, key::f5});  // start at 31, then back across into file 2
    press({key::f3, key::f3, key::escape, key::escape});
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(walk_seen(), "help0 modes starts Q16 Q15 Q16 Q17 modes starts Q31 Q30 Q29 modes");
}

// The direction of the last move survives the option selection: a new search whose start
// question does not fit goes the way the student last went.
struct DirectionCase {
    const char* name;
    std::uint16_t last_move;
    const char* seen;
    friend void PrintTo(const DirectionCase& c, std::ostream* os) { *os << c.name; }
};

class DirectionAfterOptions : public Walk, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(DirectionAfterOptions, DecidesWhereTheSearchGoes) {
    answers = correct_answers();
    answers[14] = wrong_for(15);
    answers[16] = wrong_for(17);
    press({key::space, key::f1, key::f1});
    press({key::space, GetParam().last_move, key::escape});
    press({key::f5, key::f3, key::escape, key::escape});
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(walk_seen(), GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(
    , DirectionAfterOptions,
    ::testing::Values(DirectionCase{"Backward", key::f3,
                                    "help0 modes starts Q01 Q02 Q01 modes starts Q15 modes"},
                      DirectionCase{"Forward", key::space,
                                    "help0 modes starts Q01 Q02 Q03 modes starts Q17 modes"}),
    CaseName());

// A last file of fewer than fifteen records ends the bank at its last record.
TEST_F(Walk, AShortLastFileEndsAtItsLastRecord) {
    last_question = 59;
    press({key::space, key::f1, key::f7});
    for (int i = 0; i < 13; ++i)
        press(key::space);
    press({key::space, key::space, key::f3, key::escape, key::escape});
    EXPECT_EQ(run(), -99);
    std::string expected = "help0 modes starts";
    for (int q = 46; q <= 59; ++q)
        expected += " Q" + two_digits(q);
    expected += " LAST Q59 Q58 modes";
    EXPECT_EQ(walk_seen(), expected);
}

// Esc in a notice returns to the options; the search panel is gone there.
TEST_F(Walk, EscapeInANoticeEndsTheWalk) {
    answers = correct_answers();
    answers[59] = wrong_for(60);
    press({key::space, key::f3, key::f7});  // CORRECT from 46: question 60 is the end
    for (int i = 0; i < 14; ++i)
        press(key::space);
    press({key::escape, key::escape});
    EXPECT_EQ(run(), -99);
    std::string expected = "help0 modes starts";
    for (int q = 46; q <= 59; ++q)
        expected += " Q" + two_digits(q);
    expected += " LAST modes";
    EXPECT_EQ(walk_seen(), expected);
    EXPECT_TRUE(searching(frame(pc.frames.size() - 2)));
    EXPECT_FALSE(searching(last_frame()));
}

TEST_F(Walk, OtherKeysAreIgnoredInTheOptionsAndTheNotices) {
    press({key::space, key::enter, key::f7, vpc::ascii_key('a'), key::f1});
    press({key::f9, key::f1, key::f3, key::f5, key::escape, key::escape});
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(walk_seen(), "help0 modes modes modes modes starts starts Q01 FIRST FIRST modes");
}

}  // namespace
}  // namespace explain_test

}  // namespace zol::explain
