// The run: start-up, resumption, the walk over the bank files and what each end writes.

#include "tests/common/killed_at.h"
#include "tests/timed_test/timed_test_fixture.h"

namespace zol::timed_test {

namespace {

using TestRunTest = TestModeTest;

// With no keys in the script the run stops at its first wait by throwing InputExhausted, and the
// screen keeps that page. A script that ends in a hang-up instead lets the program finish and
// return a status.
TEST_F(TestRunTest, TheInstructionsComeFirstInsideTheTestFrame) {
    run_to_a_wait();
    EXPECT_EQ(screen(0, 27, 24), " ZOL MATH - [Test Mode] ");
    EXPECT_EQ(screen(2, 5, 25), "INSTRUCTIONS FOR THE TEST");
    EXPECT_EQ(screen(3, 5, 20), "Press the space bar.");
    EXPECT_EQ(scores(), score_text("3600", '1', codes("")));
}

// The 45 seconds pass before the space bar, so neither the clock on the screen nor the time in the
// file loses them. The status -99 stands for an ordinary end, by Esc or by hang-up, and 99 for a
// fatal error.
TEST_F(TestRunTest, AFreshFileStartsAtQuestionOneWithTheWholeHourWhateverTheInstructionsTook) {
    pc.pause(45'000);
    keys({key::space});
    pc.hangup();
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(screen(1, 2, 14), "QUESTION:  01 ");
    EXPECT_EQ(screen(5, 2, 20), "This is question 01.");
    EXPECT_EQ(screen(2, 49, 12), "TIME:  60:00");
    // Position 0 is the SKIP bracket, where the X stands on a question that has no code yet.
    EXPECT_EQ(mark_position(), 0);
    EXPECT_EQ(scores(), score_text("3600", '1', codes("")));
}

// Twenty codes put the first zero at question 21, and 2000 seconds are 33 * 60 + 20.
TEST_F(TestRunTest, AResumedFileStartsAtTheFirstQuestionWithoutACode) {
    write_scores_file("2000", codes(std::string(20, '1')));
    keys({key::space});
    pc.hangup();
    run();
    EXPECT_EQ(screen(1, 2, 14), "QUESTION:  21 ");
    EXPECT_EQ(screen(5, 2, 20), "This is question 21.");
    EXPECT_EQ(screen(2, 49, 12), "TIME:  33:20");
}

// The 9 on question 4 is a code like the others, so it is no gap. The first zero follows 4 + 10
// codes, at question 15, and the thirty codes after it do not matter.
TEST_F(TestRunTest, AGapEarlierInTheTestIsWhereTheRunResumes) {
    write_scores_file("2000", codes("1119" + std::string(10, '2') + "0" + std::string(30, '3')));
    keys({key::space});
    pc.hangup();
    run();
    EXPECT_EQ(screen(1, 2, 14), "QUESTION:  15 ");
}

TEST_F(TestRunTest, F3StepsBackAcrossABankFileBoundary) {
    write_scores_file("2000", codes(std::string(20, '1')));
    keys({key::space});
    for (int k = 0; k < 6; ++k)
        keys({key::f3});
    pc.hangup();
    run();
    // From question 21 (record 5 of the second file) six steps back reach record 14 of the first.
    EXPECT_EQ(screen(1, 2, 14), "QUESTION:  15 ");
    EXPECT_EQ(screen(5, 2, 20), "This is question 15.");
    EXPECT_EQ(scores(), score_text("2000", '1', codes(std::string(20, '1'))));
}

// Question 15 is the last of the fifteen records in the first file. The letter alone confirms the
// answer, with no Enter: d is stored as 4 and question 16 comes from the second file.
TEST_F(TestRunTest, AnsweringTheLastRecordOfAFileLoadsTheNext) {
    write_scores_file("2000", codes(std::string(14, '1')));
    pc.type(key::space);
    pc.type_text("d");
    pc.hangup();
    run();
    EXPECT_EQ(screen(1, 2, 14), "QUESTION:  16 ");
    EXPECT_EQ(screen(5, 2, 20), "This is question 16.");
    EXPECT_EQ(scores(), score_text("2000", '1', codes(std::string(14, '1') + "4")));
}

TEST_F(TestRunTest, F3OnQuestionOneShowsTheFirstQuestionBannerUntilTheSpaceBar) {
    // The first space bar closes the instructions. Esc and Enter come while the banner is up and
    // must do nothing, so the script runs out with the banner still showing.
    keys({key::space, key::f3, key::escape, key::enter});
    run_to_a_wait();
    EXPECT_EQ(screen(16, 28, 16), " SESSION STATUS ");
    EXPECT_EQ(screen(18, 11, 34), "                  FIRST QUESTION  ");
    EXPECT_EQ(pc.attribute(18, 29), 13);
    EXPECT_EQ(screen(22, 26, 20), "<SPACE BAR> CONTINUE");

    // After the space bar question 1 is asked again, and answers as before.
    keys({key::space, key::f3, key::escape, key::space});
    pc.type_text("c");
    keys({key::escape});
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(scores(), score_text("3600", '1', codes("3")));
}

// A time the 16-bit clock cannot hold is its longest, never a negative one that the first key
// would take for an expired test.
class TimeTooLarge : public TestModeTest, public ::testing::WithParamInterface<const char*> {};

// The stored code shows that the key was taken as an answer and not as the end of an expired test,
// and 32767 shows where the time was cut off.
TEST_P(TimeTooLarge, RunsAsTheLongestTheClockHolds) {
    write_scores_file(GetParam(), codes(""));
    keys({key::space});
    pc.type_text("c");
    keys({key::escape});
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(scores(), score_text("32767", '1', codes("3")));
}

// 32768 is one more than a signed 16-bit number holds, 65535 would wrap to -1, and the first value
// does not fit in 32 bits either.
INSTANTIATE_TEST_SUITE_P(, TimeTooLarge, ::testing::Values("99999999999999", "32768", "65535"));

// The 7 in the last place is neither a choice nor a skip, yet it fills question 60, so no question
// is left to ask and the banner offers no review.
TEST_F(TestRunTest, EveryQuestionAnsweredAtStartEndsAfterTheCompletedBannerAndTouchesNoFile) {
    // Lone line feeds: any rewrite of the file would change its bytes.
    const std::string file =
        "Ann Student\n0754\n0754\n4\n99\n" + std::string(30, '2') + std::string(29, '9') + "7";
    write_file("sm_zol.dat", file);
    keys({key::space, key::escape});
    run_to_a_wait();
    EXPECT_EQ(screen(18, 11, 34), "                  TEST COMPLETED  ");
    EXPECT_EQ(screen(22, 26, 20), "<SPACE BAR> CONTINUE");

    keys({key::space, key::escape, key::space});
    EXPECT_EQ(run(), -99);
    // An empty script proves that the last space bar ended the run; had Esc closed the banner, a
    // key would be left over.
    EXPECT_TRUE(pc.script_done());
    EXPECT_EQ(scores(), file);
}

// Leaves question 60 as the one question without a code, so a single answer after the instructions
// finishes the pass. The base SetUp has to run first, because it writes a fresh score file that
// this one replaces.
class LastQuestion : public TestModeTest {
  protected:
    void SetUp() override {
        TestModeTest::SetUp();
        write_scores_file("1234", std::string(59, '2') + "0");
    }
};

TEST_F(LastQuestion, AnsweringQuestionSixtyOffersTheReviewOrTheEnd) {
    keys({key::space});
    pc.type_text("c");
    run_to_a_wait();
    EXPECT_EQ(screen(18, 11, 34), "                  TEST COMPLETED  ");
    EXPECT_EQ(screen(22, 18, 37), "<SPACE BAR> REVIEW TEST :  <ESC> EXIT");
}

// The c answers question 60. The x and the Enter arrive at the prompt and are ignored, so it is
// Esc that ends the run and sets the status to 4.
TEST_F(LastQuestion, EscAtTheReviewPromptWritesTheTestAsCompleted) {
    keys({key::space});
    pc.type_text("cx");
    keys({key::enter, key::escape});
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(scores(), score_text("1234", '4', std::string(59, '2') + "3"));
}

// Answer positions are numbered like the codes, so the stored 2 puts the X in bracket 2, the
// letter B.
TEST_F(LastQuestion, TheReviewStartsAtQuestionOneWithItsStoredChoiceMarked) {
    keys({key::space});
    pc.type_text("c");
    keys({key::space});
    pc.hangup();
    run();
    EXPECT_EQ(screen(1, 2, 14), "QUESTION:  01 ");
    EXPECT_EQ(screen(5, 2, 20), "This is question 01.");
    EXPECT_EQ(mark_position(), 2);
}

TEST_F(LastQuestion, AReviewChangesAnswersAndEndsAtTheSamePrompt) {
    keys({key::space});
    pc.type_text("c");
    keys({key::space});
    // The e stores 5 for question 1 and moves on to question 2; F3 goes back, and s replaces the 5
    // with 9. That leaves questions 2 to 60 for the 59 Enters below.
    pc.type_text("e");
    keys({key::f3});
    pc.type_text("s");
    for (int k = 2; k <= 60; ++k)
        keys({key::enter});
    keys({key::escape});
    EXPECT_EQ(run(), -99);
    // Question 1 skipped on its second visit, Enter kept every other stored choice.
    EXPECT_EQ(scores(), score_text("1234", '4', "9" + std::string(58, '2') + "3"));
}

// Only the 65 seconds after the space bar are charged: 3000 - 65 = 2935, which the second run
// shows as 48:55. The 5 seconds on the instructions are free.
TEST_F(TestRunTest, EscMidTestKeepsTheAnswersAndTheTimeForTheNextRun) {
    write_scores_file("3000", codes(std::string(36, '5')));
    pc.pause(5'000);
    keys({key::space});
    pc.pause(65'000);
    keys({key::escape});
    EXPECT_EQ(run(), -99);
    const std::string after_first = score_text("2935", '1', codes(std::string(36, '5')));
    EXPECT_EQ(scores(), after_first);

    pc.pause(600'000);  // between two runs the clock stands still
    keys({key::space});
    pc.hangup();
    run();
    EXPECT_EQ(screen(1, 2, 14), "QUESTION:  37 ");
    EXPECT_EQ(screen(2, 49, 12), "TIME:  48:55");
    EXPECT_EQ(scores(), after_first);
}

// The run starts at question 2 and F3 returns to question 1. The right arrow moves the X there but
// confirms nothing, so the stored 4 must survive Esc.
TEST_F(TestRunTest, EscLeavesTheCodeOfTheQuestionOnScreenAsItWas) {
    write_scores_file("3000", codes("40"));
    keys({key::space, key::f3, key::right, key::escape});
    run();
    EXPECT_EQ(scores(), score_text("3000", '1', codes("4")));
}

// Only whole seconds come off the time: 10.4 seconds turn 3600 into 3590.
TEST_F(TestRunTest, AHangUpEndsTheRunAsEscDoes) {
    keys({key::space});
    pc.type_text("ab");
    pc.pause(10'400);
    pc.hangup();
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(scores(), score_text("3590", '1', codes("12")));
}

// Unlike the instructions at the start, a help page opened during the test runs on the test's
// time: 3600 - 90 = 3510.
TEST_F(TestRunTest, AHangUpInTheHelpPageCountsTheTimeSpentThere) {
    keys({key::space, key::f1});
    pc.pause(90'000);
    pc.hangup();
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(scores(), score_text("3510", '1', codes("")));
}

TEST_F(TestRunTest, AHangUpDuringTheInstructionsWritesNothing) {
    const std::string before = scores();
    pc.hangup();
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(scores(), before);
}

TEST_F(TestRunTest, AShortLastBankFileEndsThePassAfterItsLastRecord) {
    // Fourteen records in the fourth file make question 45 + 14 = 59 the last one.
    write_banks(14);
    write_scores_file("0500", codes(std::string(58, '4')));
    keys({key::space});
    pc.type_text("a");
    run_to_a_wait();
    EXPECT_EQ(screen(18, 11, 34), "                  TEST COMPLETED  ");
    EXPECT_EQ(screen(22, 18, 37), "<SPACE BAR> REVIEW TEST :  <ESC> EXIT");

    keys({key::space});
    pc.type_text("a");
    keys({key::escape});
    EXPECT_EQ(run(), -99);
    // Question 60 does not exist and still has no code, so the test stays in progress.
    EXPECT_EQ(scores(), score_text("0500", '1', codes(std::string(58, '4') + "1")));
}

// The first zero is at question 60, which has no record here, so the first space bar leads to the
// prompt and the second one starts the review at question 1.
TEST_F(TestRunTest, AResumptionPastAShortLastBankFileGoesStraightToThePrompt) {
    write_banks(14);
    write_scores_file("0500", codes(std::string(59, '4')));
    keys({key::space, key::space});
    pc.hangup();
    run();
    EXPECT_EQ(screen(1, 2, 14), "QUESTION:  01 ");
    EXPECT_EQ(mark_position(), 4);
}

TEST_F(TestRunTest, AMissingBankFileDuringTheWalkIsFatalAndKeepsTheAnswersGivenBeforeIt) {
    std::filesystem::remove("zolm06.dat");
    write_scores_file("2000", codes(std::string(14, '1')));
    // The expected file is the one on disk with a single digit changed, so the time and the status
    // must also come through the failed load unchanged. The sixty answers are the last bytes of
    // the file, which puts question 15 at offset 14 among them.
    std::string after = scores();
    after[after.size() - 60 + 14] = '1';  // question 15, answered before the load failed
    keys({key::space});
    pc.type_text("a");
    EXPECT_EQ(run(), 99);
    EXPECT_NE(pc.screen_text().find("ERROR : can't open file READ_FILE"), std::string::npos);
    EXPECT_EQ(scores(), after);
}

// Killed on question 3: the answers to questions 1 and 2 are on disk, with the time left at
// their keystrokes, and the file is the one Esc would have written there.
TEST_F(TestRunTest, EveryConfirmedAnswerIsOnDiskBeforeTheNextQuestion) {
    KilledAt killed("QUESTION:  03");
    killed.type(key::space);
    killed.type_text("b");
    // The four seconds fall between the two answers, so the time in the file, 3600 - 4 = 3596, can
    // only have been written with the second one.
    killed.pause(4000);
    killed.type_text("s");
    EXPECT_THROW(run_program(killed, question_windows, timed_test_main), Killed);
    EXPECT_EQ(scores(), score_text("3596", '1', codes("29")));
}

// The order of removal matters: with both files gone it is the help file that is reported, so the
// score file's message can be seen only while the help file is still there.
TEST_F(TestRunTest, AMissingHelpOrScoreFileStopsTheStart) {
    std::filesystem::remove("sm_zol.dat");
    EXPECT_EQ(run(), 99);
    EXPECT_NE(pc.screen_text().find("can't open file READ_SCORES"), std::string::npos);
    std::filesystem::remove("zol_m.hlp");
    EXPECT_EQ(run(), 99);
    EXPECT_NE(pc.screen_text().find("can't open file HELP_FILE"), std::string::npos);
}

TEST_F(TestRunTest, A40ColumnDisplayStopsBeforeAnyWindow) {
    // Video mode 1 is a 40-column text mode. No key is scripted, so the run has to give up by
    // itself before it waits for one.
    pc.mode = 1;
    EXPECT_EQ(run(), 99);
}

}  // namespace

}  // namespace zol::timed_test
