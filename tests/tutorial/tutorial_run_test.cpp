// The run as a whole: where it starts, how it walks the four bank files, how it ends and what it
// leaves in the score file.
#include <string>

#include "tests/common/killed_at.h"
#include "tests/common/param_name.h"
#include "tests/tutorial/tutorial_fixture.h"

namespace zol::tutorial {

namespace tutorial_test {
namespace {

using WholeRun = TutorialRunTest;

// The hang-up comes after any typed keys, so the run stops at the first place that waits for input
// and leaves that screen to be checked. It counts as an ordinary end, -99, while fatal errors
// return 99.
TEST_F(WholeRun, AFreshFileShowsHelpPageZeroThenQuestionOne) {
    bank.write();
    write_file("sm_zol.dat", score_bytes(answered(0), 0));
    pc.hangup();
    EXPECT_EQ(run(), -99);
    EXPECT_TRUE(screen_has("Tutorial help, page zero.")) << pc.screen_text();
    EXPECT_FALSE(screen_has("QUESTION:"));
}

TEST_F(WholeRun, QuestionOneComesFromTheFirstFileWithItsHeaderRows) {
    bank.write();
    write_file("sm_zol.dat", score_bytes(answered(0), 0));
    // The space bar closes help page zero; the runs below that reach a question begin with it.
    pc.type(key::space);
    pc.hangup();
    run();
    EXPECT_EQ(text_at(0, 25, 28), " ZOL MATH - [Tutorial Mode] ");
    EXPECT_EQ(text_at(1, 2, 14), "QUESTION:  01 ");
    // Labels are in attribute 7 and the values after them in 3, which the checks on the topic and
    // the student's name repeat.
    EXPECT_EQ(pc.attribute(1, 2), 7);
    EXPECT_EQ(pc.attribute(1, 13), 3);
    // the name's own leading blank stands on the last cell of "TOPIC: "
    EXPECT_EQ(text_at(1, 49, 27), "TOPIC: Pre-Algebra         ");
    EXPECT_EQ(pc.attribute(1, 56), 3);
    EXPECT_EQ(text_at(2, 2, 22), "STUDENT:   Ann Student");
    EXPECT_EQ(pc.attribute(2, 13), 3);
    EXPECT_EQ(text_at(3, 2, 75), std::string(75, '='));
    EXPECT_EQ(text_at(text_row, 2, 30), "Question 1 asks for a number. ");
    EXPECT_EQ(pc.attribute(text_row, 2), 3);
}

// Only the status line changes, from 0 to 5; the other header lines and the answers come back byte
// for byte. Esc on a question leaves without a summary.
TEST_F(WholeRun, EscOnTheFirstQuestionRewritesTheFileAsReadWithStatusFive) {
    bank.write();
    write_file("sm_zol.dat", score_bytes(answered(0), 0));
    pc.type(key::space);
    pc.type(key::escape);
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(score_file(), "Ann Student\r\n1234\r\n1234\r\n5\r\n07\r\n" + answered(0));
    EXPECT_FALSE(screen_has("SESSION STATUS"));
}

// Each bank file holds fifteen questions, so question 18 is the third of the second file.
TEST_F(WholeRun, AResumedRunStartsAtTheFirstQuestionWithoutAnAnswer) {
    // Only the second file is there: questions 1 to 17 are answered, so the run needs no other.
    bank.write_file(2);
    write_file("sm_zol.dat", score_bytes(answered(17, '3')));
    pc.type(key::space);
    pc.hangup();
    run();
    EXPECT_EQ(text_at(1, 2, 14), "QUESTION:  18 ");
    EXPECT_EQ(text_at(text_row, 2, 31), "Question 18 asks for a number. ");
    EXPECT_EQ(answers_in_file(), answered(17, '3'));
}

// Question n is character n - 1 of the answers, so index 40 is question 41. The start is the first
// '0', not the place after the last answer: questions 42 to 60 being answered does not matter.
TEST_F(WholeRun, AQuestionWithoutAnAnswerAmongAnsweredOnesIsWhereTheRunStarts) {
    bank.write();
    std::string answers = answered(60, '2');
    answers[40] = '0';  // question 41
    write_file("sm_zol.dat", score_bytes(answers, 5));
    pc.type(key::space);
    pc.hangup();
    run();
    EXPECT_EQ(text_at(1, 2, 14), "QUESTION:  41 ");
}

TEST_F(WholeRun, NothingLeftShowsTheSummaryOfKindOneAndLeavesTheFileAlone) {
    // No bank file is needed and the file is not rewritten, not even to tidy it.
    std::string answers = answered(60, '9');
    // Codes such as '7' and '9' match no choice but are not '0' either, so they count as answered
    // and nothing is left to ask.
    answers[3] = '7';
    // The extra line end would be lost if the file were written again, so the comparison with
    // before catches even a rewrite that changes no value.
    const std::string before = score_bytes(answers, 4) + "\r\n";
    write_file("sm_zol.dat", before);
    pc.type(key::escape);  // ignored: only the space bar closes this summary
    pc.hangup();
    EXPECT_EQ(run(), -99);
    EXPECT_TRUE(screen_has(" SESSION STATUS "));
    EXPECT_EQ(text_at(21, 28, 16), " TEST COMPLETED ");
    EXPECT_EQ(text_at(22, 26, 20), "<SPACE BAR> CONTINUE");
    // Topics 1 to 6 stand on rows 15 to 20. Both counts are 0 because they cover this run, in
    // which no question was shown, and not the answers in the file.
    for (int t = 1; t <= 6; ++t) {
        EXPECT_EQ(text_at(14 + t, 40, 2), " 0") << "topic " << t;
        EXPECT_EQ(text_at(14 + t, 52, 2), " 0") << "topic " << t;
    }
    EXPECT_FALSE(screen_has("Tutorial help"));
    EXPECT_EQ(score_file(), before);

    // The first backend has been hung up, so the second run gets a new one and ends on the space
    // bar instead.
    pc = vpc::HeadlessBackend{};
    pc.type(key::space);
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(score_file(), before);
}

// B is stored as '2' when it is chosen. Moving the cursor on question 2 is not a choice, so its
// character stays '0' and only the first one differs from a fresh file.
TEST_F(WholeRun, EscWhileChoosingStoresNothingForThatQuestion) {
    bank.write();
    write_file("sm_zol.dat", score_bytes(answered(0), 0));
    pc.type(key::space);
    pc.type_text("b ");  // question 1: B, then on to question 2
    pc.type_text("  ");  // the cursor moves on question 2, nothing is chosen
    pc.type(key::escape);
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(answers_in_file(), "2" + answered(0).substr(1));
}

// E on question 2 is saved as soon as it is chosen, so Esc from the review does not take it back.
TEST_F(WholeRun, EscInTheReviewKeepsTheAnswerJustGiven) {
    bank.write();
    write_file("sm_zol.dat", score_bytes(answered(0), 0));
    pc.type(key::space);
    pc.type_text("b ");
    pc.type_text("e");
    pc.type(key::escape);
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(answers_in_file(), "25" + answered(0).substr(2));
    EXPECT_EQ(score_file().substr(0, 28), "Ann Student\r\n1234\r\n1234\r\n5\r\n");
}

// The hang-up arrives in the review of question 2, after C has been confirmed, so both answers
// must be in the file.
TEST_F(WholeRun, AHangUpKeepsEveryAnswerGiven) {
    bank.write();
    write_file("sm_zol.dat", score_bytes(answered(0), 0));
    pc.type(key::space);
    pc.type_text("b ");
    pc.type_text("c");
    pc.hangup();
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(answers_in_file(), "23" + answered(0).substr(2));
}

// Killed on question 2's screen: question 1's answer is on disk, as Esc would have written it.
TEST_F(WholeRun, EveryConfirmedAnswerIsOnDiskBeforeTheNextQuestion) {
    bank.write();
    write_file("sm_zol.dat", score_bytes(answered(0), 0));
    // The kill is tied to question 2's heading, so whatever is in the file then was saved while
    // question 1 was still being dealt with.
    KilledAt killed("QUESTION:  02");
    killed.type(key::space);
    killed.type_text("b ");
    EXPECT_THROW(run_program(killed, question_windows, tutorial_main), Killed);
    EXPECT_EQ(score_file(), score_bytes("2" + answered(0).substr(1), 5));
}

// The run has not begun at the instructions: a closed terminal there leaves status 0, so the
// menu still offers Test Mode.
TEST_F(WholeRun, AHangUpOnHelpPageZeroLeavesTheFileAsItWas) {
    bank.write();
    // Five answers with status 0: a save on the way out would turn the status into 5 and make the
    // comparison fail.
    const std::string before = score_bytes(answered(5, '4'), 0);
    write_file("sm_zol.dat", before);
    pc.hangup();
    run();
    EXPECT_EQ(score_file(), before);
}

// With 59 answers only question 60 is left, so the fourth file alone is enough. Unlike the summary
// for a finished test, this one is closed by Esc and ignores the space bar.
TEST_F(WholeRun, AnsweringQuestionSixtyEndsWithTheLastQuestionSummary) {
    bank.write_file(4);
    write_file("sm_zol.dat", score_bytes(answered(59, '1')));
    pc.type(key::space);
    pc.type(key::enter);
    pc.type(key::space);  // on to the summary
    pc.type(key::space);  // ignored there
    pc.type(key::f1);     // ignored there
    pc.hangup();
    run();
    EXPECT_EQ(text_at(21, 28, 16), " LAST QUESTION  ");
    EXPECT_EQ(text_at(22, 31, 10), "<ESC> EXIT");
    EXPECT_NE(text_at(22, 26, 20), "<SPACE BAR> CONTINUE");
    // question 60 is topic 6, seen and answered (wrongly: its correct choice is E)
    EXPECT_EQ(text_at(20, 40, 2), " 1");
    EXPECT_EQ(text_at(20, 52, 2), " 0");

    // The first run has stored an answer to question 60, so the score file has to be written
    // again, or the second run would find nothing left to ask.
    write_file("sm_zol.dat", score_bytes(answered(59, '1')));
    pc = vpc::HeadlessBackend{};
    pc.type(key::space);
    pc.type_text("e ");
    pc.type(key::space);
    pc.type(key::escape);
    EXPECT_EQ(run(), -99);
    // Answering question 60 changes the status to 8; E is stored as '5' in the last place, index
    // 59.
    EXPECT_EQ(score_file(),
              "Ann Student\r\n1234\r\n1234\r\n8\r\n07\r\n" + answered(59, '1').substr(0, 59) + "5");
}

TEST_F(WholeRun, AWholeRunWalksTheFourFilesAndCountsSixtyQuestions) {
    bank.write();
    write_file("sm_zol.dat", score_bytes(answered(0), 0));
    pc.type(key::space);
    std::string expected;
    for (int n = 1; n <= 60; ++n) {
        // the correct choice on odd questions, always A on even ones
        const int code = n % 2 == 1 ? bank.questions[n].correct : 1;
        // Each question takes two keys: the letter that answers it and a space that leaves the
        // review. Code 1 is 'a', hence the index code - 1.
        pc.type_text(std::string(1, "abcde"[code - 1]) + " ");
        expected += static_cast<char>('0' + code);
    }
    pc.hangup();
    run();
    ASSERT_EQ(text_at(21, 28, 16), " LAST QUESTION  ") << pc.screen_text();
    for (int t = 1; t <= 6; ++t) {
        // each topic has ten questions; those of an even number are right only when A is
        int correct = 0;
        // Topic t holds questions t, t + 6 and so on up to 60. The step is even, so a topic is all
        // odd or all even: topic 1 has 1, 7, ... 55, all answered correctly, and must show 10.
        for (int n = t; n <= 60; n += 6)
            correct += (n % 2 == 1 || bank.questions[n].correct == 1) ? 1 : 0;
        char count[4];
        std::snprintf(count, sizeof count, "%2d", correct);
        EXPECT_EQ(text_at(14 + t, 40, 2), "10") << "topic " << t;
        EXPECT_EQ(text_at(14 + t, 52, 2), count) << "topic " << t;
    }
    EXPECT_EQ(answers_in_file(), expected);
    EXPECT_EQ(score_file().substr(25, 3), "8\r\n");
}

// Three full files make 45 questions and 14 more end the bank at 59, so the walk stops there with
// the usual last summary.
TEST_F(WholeRun, AFourthFileOfFourteenQuestionsEndsTheRunAfterQuestionFiftyNine) {
    bank.count[4] = 14;
    bank.write_file(4);
    write_file("sm_zol.dat", score_bytes(answered(58, '1')));
    pc.type(key::space);
    pc.type_text("a ");
    pc.hangup();
    run();
    EXPECT_EQ(text_at(21, 28, 16), " LAST QUESTION  ");

    write_file("sm_zol.dat", score_bytes(answered(58, '1')));
    pc = vpc::HeadlessBackend{};
    pc.type(key::space);
    pc.type_text("a ");
    pc.type(key::escape);
    EXPECT_EQ(run(), -99);
    // question 60 never came, so the tutorial is still in progress
    EXPECT_EQ(score_file(), "Ann Student\r\n1234\r\n1234\r\n5\r\n07\r\n" + answered(59, '1'));
}

// The second file now holds only questions 16 to 18. The run ends after 18 and does not go on to
// the third file, although that one exists.
TEST_F(WholeRun, AShortEarlierFileAlsoEndsTheRunWithTheLastQuestionSummary) {
    bank.count[2] = 3;
    bank.write();
    write_file("sm_zol.dat", score_bytes(answered(15, '1')));
    pc.type(key::space);
    pc.type_text("a a a ");
    pc.hangup();
    run();
    EXPECT_EQ(text_at(21, 28, 16), " LAST QUESTION  ") << pc.screen_text();
    EXPECT_EQ(answers_in_file(), answered(18, '1'));
}

// The first question without an answer is 60, but the file ends at 59, so the summary follows the
// help page directly.
TEST_F(WholeRun, AStartingQuestionItsFileDoesNotHoldGoesStraightToTheEnd) {
    bank.count[4] = 14;
    bank.write_file(4);
    write_file("sm_zol.dat", score_bytes(answered(59, '1')));
    pc.type(key::space);
    pc.hangup();
    run();
    EXPECT_FALSE(screen_has("QUESTION:"));
    EXPECT_EQ(text_at(21, 28, 16), " LAST QUESTION  ");
}

// Only the first file exists. The letter answers question 15 and the space asks for question 16,
// which is the first time the second file is needed.
TEST_F(WholeRun, TheNextFileIsLoadedWhenTheWalkLeavesQuestionFifteen) {
    bank.write_file(1);
    write_file("sm_zol.dat", score_bytes(answered(14, '1')));
    pc.type(key::space);
    pc.type_text("a ");
    pc.hangup();
    // zolm06.dat is missing, so reaching question 16 ends with its fatal error
    EXPECT_EQ(run(), 99);
    EXPECT_TRUE(screen_has("ERROR : can't open file READ_FILE"));
    EXPECT_EQ(answers_in_file(), answered(15, '1'));  // question 15's answer was saved at once
}

// One file to remove before the run, and the error line its absence must produce.
struct Failure {
    const char* missing;
    const char* message;
    friend void PrintTo(const Failure& f, std::ostream* os) { *os << "without " << f.missing; }
};

class RunFailure : public TutorialRunTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(RunFailure, EndsWithTheErrorLinesAndLeavesTheScoreFileAlone) {
    bank.write();
    const std::string before = score_bytes(answered(0), 0);
    write_file("sm_zol.dat", before);
    std::remove(GetParam().missing);
    pc.type(key::space);
    // If the expected error did not come, Esc would end the run normally and the result would be
    // -99, so the test fails instead of waiting for a key.
    pc.type(key::escape);
    EXPECT_EQ(run(), 99);
    EXPECT_TRUE(screen_has(GetParam().message)) << pc.screen_text();
    // When the score file itself was removed there is nothing to compare it with.
    if (std::string(GetParam().missing) != "sm_zol.dat") {
        EXPECT_EQ(score_file(), before);
    }
}

// A fresh run begins at question 1, so zolm05.dat is the bank file it asks for first.
INSTANTIATE_TEST_SUITE_P(
    MissingFiles, RunFailure,
    ::testing::Values(Failure{"zol_mt.hlp", "ERROR : can't open file HELP_FILE"},
                      Failure{"sm_zol.dat", "ERROR : can't open file READ_SCORES"},
                      Failure{"zolm05.dat", "ERROR : can't open file READ_FILE"}),
    PrintedName{});

// The file exists, so opening it succeeds and the failure comes from reading it, with a different
// message from that of an absent file.
TEST_F(WholeRun, AnEmptyScoreFileIsAnInputError) {
    write_file("sm_zol.dat", "");
    EXPECT_EQ(run(), 99);
    EXPECT_TRUE(screen_has("ERROR : I/O error READ_SCORES"));
}

// No bank is written and no key typed: the display is checked before either is needed.
TEST_F(WholeRun, ADisplayThatIsNotAnEightyColumnTextScreenStopsAtOnce) {
    write_file("sm_zol.dat", score_bytes(answered(0), 0));
    pc.mode = 1;
    EXPECT_EQ(run(), 99);
    EXPECT_TRUE(screen_has("ERROR : video must be in 80 column text mode MAIN"));
}

// Mode 7 has to pass the check that rejects mode 1 above.
TEST_F(WholeRun, AMonochromeDisplayShowsTheRunInItsOwnSegment) {
    bank.write();
    write_file("sm_zol.dat", score_bytes(answered(0), 0));
    pc.mode = 7;
    pc.type(key::space);
    pc.hangup();
    run();
    EXPECT_EQ(text_at(1, 2, 14), "QUESTION:  01 ");
}

// Question 1 is saved before question 2 is drawn, so the fatal error finds '1' and status 5
// already in the file and must not disturb them.
TEST_F(WholeRun, AFatalErrorLaterInTheRunKeepsTheAnswersGivenBeforeIt) {
    // Question 2's text is too long for its window.
    for (int i = 0; i < 13; ++i)
        bank.questions[2].text.push_back("more");
    bank.write();
    write_file("sm_zol.dat", score_bytes(answered(0), 0));
    pc.type(key::space);
    pc.type_text("a ");
    EXPECT_EQ(run(), 99);
    EXPECT_TRUE(screen_has("ERROR : window won't fit MAKE_WINDOW"));
    EXPECT_EQ(score_file(), score_bytes(answered(1, '1'), 5));
}

// The wording is left open: at least four of rows 2 to 22 must have something in columns 5 to 76,
// so the help text can be edited without breaking the test.
TEST_F(WholeRun, TheShippedHelpFileGivesPageZero) {
    write_file("zol_mt.hlp", read_whole_file(std::string(ZOL_DATA_DIR) + "/zol_mt.hlp"));
    bank.write();
    write_file("sm_zol.dat", score_bytes(answered(0), 0));
    pc.hangup();
    run();
    int written = 0;
    for (int r = 2; r <= 22; ++r)
        written += text_at(r, 5, 72).find_first_not_of(' ') != std::string::npos ? 1 : 0;
    EXPECT_GT(written, 3) << pc.screen_text();
}

}  // namespace
}  // namespace tutorial_test

}  // namespace zol::tutorial
