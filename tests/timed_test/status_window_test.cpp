// The " SESSION STATUS " window that F8 calls up: the time left and the three counts.

#include "tests/timed_test/timed_test_fixture.h"

namespace zol::timed_test {

namespace {

using SessionStatus = TestModeTest;

// The counts come from the stored codes, so question 1, on the screen but still without a code, is
// not yet viewed.
TEST_F(SessionStatus, RightAfterAFreshStartEverythingIsZero) {
    keys({key::space, key::f8});
    run_to_a_wait();
    EXPECT_EQ(screen(16, 28, 16), " SESSION STATUS ");
    EXPECT_EQ(screen(18, 28, 16), "TIME LEFT: 60:00");
    EXPECT_EQ(pc.attribute(18, 28), 12);
    EXPECT_EQ(screen(19, 23, 26), " Questions viewed        0");
    EXPECT_EQ(screen(20, 23, 26), " Questions answered      0");
    EXPECT_EQ(screen(21, 23, 26), " Questions skipped       0");
    EXPECT_EQ(pc.attribute(19, 30), 13);
    EXPECT_EQ(screen(22, 26, 20), "<SPACE BAR> CONTINUE");
}

// Viewed is the sum of the other two counts, 3 + 2 = 5, so the 7 appears in none of them although
// it is the sixth code.
TEST_F(SessionStatus, CountsChoicesAndSkipsButNoOtherCode) {
    // Three choices, two skips and a code no program writes.
    write_scores_file("3600", codes("129397"));
    keys({key::space});
    // The pause has to follow the space bar, because time spent on the instructions is free: 3600
    // - 61 = 3539 seconds, or 58:59.
    pc.pause(61'000);
    keys({key::f8, key::escape, key::enter});
    run_to_a_wait();
    EXPECT_EQ(screen(18, 28, 16), "TIME LEFT: 58:59");
    EXPECT_EQ(screen(19, 23, 26), " Questions viewed        5");
    EXPECT_EQ(screen(20, 23, 26), " Questions answered      3");
    EXPECT_EQ(screen(21, 23, 26), " Questions skipped       2");
}

// The file holds 12 skips and 30 answers. The letter answers question 43 and Enter skips question
// 44, which makes 31 answered, 13 skipped and 44 viewed.
TEST_F(SessionStatus, CountsTwoDigitsAndAnswersOfThisRun) {
    write_scores_file("3600", codes(std::string(12, '9') + std::string(30, '4')));
    keys({key::space});
    pc.type_text("a");
    keys({key::enter, key::f8});
    run_to_a_wait();
    EXPECT_EQ(screen(19, 23, 26), " Questions viewed       44");
    EXPECT_EQ(screen(20, 23, 26), " Questions answered     31");
    EXPECT_EQ(screen(21, 23, 26), " Questions skipped      13");
}

// An Enter that reached the question beneath would have skipped it and left question 2 on the
// screen.
TEST_F(SessionStatus, OnlyTheSpaceBarClosesItAndTheQuestionScreenComesBack) {
    keys({key::space});
    pc.hangup();
    run();
    const std::string before = pc.screen_text();

    keys({key::space, key::f8, key::escape, key::enter, key::space});
    pc.hangup();
    run();
    EXPECT_EQ(pc.screen_text(), before);
}

}  // namespace

}  // namespace zol::timed_test
