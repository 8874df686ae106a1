// One question on screen: its layout, the answer entry, the function keys and the clock.

#include <vector>

#include "platform/vpc.h"
#include "tests/timed_test/timed_test_fixture.h"

namespace zol::timed_test {

namespace {

using QuestionScreen = TestModeTest;

// Keys are queued first and run() plays them; the hangup ends the script with the question still
// up, so its cells can be read afterwards. Letter set 1 gives the labels F to K.
TEST_F(QuestionScreen, ShowsTheHeaderTheTextAndTheAnswerLines) {
    shape_of = [](int) { return QuestionShape{3, 0, 4, 1}; };
    write_banks();
    keys({key::space});
    pc.hangup();
    run();
    EXPECT_EQ(screen(1, 2, 14), "QUESTION:  01 ");
    EXPECT_EQ(pc.attribute(1, 1), 7);
    EXPECT_EQ(pc.attribute(1, 13), 3);
    EXPECT_EQ(screen(1, 49, 27), "TOPIC: Coordinate Geometry ");
    EXPECT_EQ(pc.attribute(1, 56), 3);
    EXPECT_EQ(screen(2, 2, 23), "STUDENT:   Ann Student ");
    EXPECT_EQ(pc.attribute(2, 13), 3);
    EXPECT_EQ(screen(2, 49, 12), "TIME:  60:00");
    EXPECT_EQ(pc.attribute(2, 49), 7);
    // Column 56 is the first digit of the clock, 49 plus the seven characters of "TIME:  ", so
    // label and value are checked for different colours.
    EXPECT_EQ(pc.attribute(2, 56), 12);
    EXPECT_EQ(screen(3, 0, 78), "\xB3 " + std::string(75, '=') + " ");
    EXPECT_EQ(screen(5, 2, 20), "This is question 01.");
    EXPECT_EQ(pc.attribute(5, 2), 3);
    EXPECT_EQ(screen(6, 2, 14), "Line 2 of it. ");
    EXPECT_EQ(screen(7, 2, 14), "Line 3 of it. ");
    EXPECT_EQ(screen(21, 1, 40), " SKIP    F      G      H      J      K  ");
    EXPECT_EQ(screen(22, 1, 40), " [X]    [ ]    [ ]    [ ]    [ ]    [ ] ");
    // Column 3 is the X itself, between the brackets in columns 2 and 4.
    EXPECT_EQ(pc.attribute(22, 3), 3);
    EXPECT_EQ(screen(23, 1, 72),
              " <ESC> EXIT :  <F1> HELP :  <F3> PREVIOUS :  <F7> TIMER :  <F8> STATUS  ");
}

TEST_F(QuestionScreen, ALongerQuestionIsFollowedByAShorterOneWithoutLeftovers) {
    // Fifteen lines fill rows 5 to 19 and the figure label belongs on row 20, so question 1 uses
    // every row that question 2 must leave blank.
    shape_of = [](int n) { return QuestionShape{n == 1 ? 15 : 1, n == 1 ? 3 : 0, 2, 0}; };
    write_banks();
    keys({key::space, key::enter});
    pc.hangup();
    run();
    EXPECT_EQ(screen(5, 2, 20), "This is question 02.");
    for (int row = 6; row <= 20; ++row) {
        EXPECT_EQ(screen(row, 1, 77), std::string(77, ' ')) << "row " << row;
    }
    EXPECT_EQ(screen(1, 49, 27), "TOPIC: Elementary Algebra  ");
}

// One way of answering question 1. Codes '1' to '5' are the five choices, '9' is a skip and '0'
// means nothing stored yet.
struct AnswerCase {
    const char* what;
    int letter_set;
    char stored;  // the code question 1 holds at the start
    std::vector<std::uint16_t> keys;
    char expected;  // the code question 1 holds at the end
};

class AnswerEntry : public TestModeTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerEntry, StoresTheConfirmedCodeOnly) {
    const AnswerCase& c = GetParam();
    shape_of = [&c](int) { return QuestionShape{2, 0, 1, c.letter_set}; };
    write_banks();
    write_scores_file("3600", codes(c.stored == '0' ? "" : std::string(1, c.stored)));
    keys({key::space});
    // A stored code sends the run to question 2; F3 brings back question 1.
    if (c.stored != '0') {
        keys({key::f3});
    }
    for (std::uint16_t k : c.keys)
        pc.type(k);
    // After Enter the program is already on question 2, so Esc leaves from there; the expected
    // codes then also show that question 2 got none.
    keys({key::escape});
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(scores(), score_text("3600", '1', codes(std::string(1, c.expected))));
}

// Upper and lower case are separate key codes, so both need a case of their own. F and a serve as
// letters outside the set on screen.
const std::uint16_t B = vpc::ascii_key('B'), b = vpc::ascii_key('b'), G = vpc::ascii_key('G'),
                    g = vpc::ascii_key('g'), F = vpc::ascii_key('F'), a = vpc::ascii_key('a'),
                    S = vpc::ascii_key('S'), s = vpc::ascii_key('s'), x = vpc::ascii_key('x');

// The mark moves round six positions, SKIP being 0 and the choices 1 to 5. From 2, six rights pass
// 3, 4, 5, 0 and 1 and end on 2; one left from 0 gives 5. Arrows alone store nothing: a code
// changes only on Enter or on a letter that is valid for the set, and such a letter counts
// wherever the mark stands.
INSTANTIATE_TEST_SUITE_P(
    Keys, AnswerEntry,
    ::testing::Values(
        AnswerCase{"UpperB", 0, '0', {B}, '2'}, AnswerCase{"LowerB", 0, '0', {b}, '2'},
        AnswerCase{"UpperG", 1, '0', {G}, '2'}, AnswerCase{"LowerG", 1, '0', {g}, '2'},
        AnswerCase{"FOnAToE", 0, '0', {F}, '0'}, AnswerCase{"AOnFToK", 1, '0', {a}, '0'},
        AnswerCase{"BOnFToK", 1, '0', {B}, '0'}, AnswerCase{"OtherCharacter", 0, '0', {x}, '0'},
        AnswerCase{"UpperSkips", 0, '0', {S}, '9'},
        AnswerCase{"SkipReplacesAChoice", 0, '3', {s}, '9'},
        AnswerCase{"EnterOnNothingStoredSkips", 0, '0', {key::enter}, '9'},
        AnswerCase{"EnterKeepsTheStoredChoice", 0, '3', {key::enter}, '3'},
        AnswerCase{"EscKeepsTheStoredChoice", 0, '3', {}, '3'},
        AnswerCase{"MovingStoresNothing", 0, '3', {key::right, key::left, key::right}, '3'},
        AnswerCase{"LeftOnSkipWrapsToTheFifth", 0, '0', {key::left, key::enter}, '5'},
        AnswerCase{"RightOnTheFifthWrapsToSkip", 0, '5', {key::right, key::enter}, '9'},
        AnswerCase{"SpaceMovesRight", 1, '0', {key::space, key::space, key::enter}, '2'},
        AnswerCase{
            "SixRightsComeBack",
            0,
            '2',
            {key::right, key::right, key::right, key::right, key::right, key::right, key::enter},
            '2'},
        AnswerCase{"UpAndDownDoNothing", 0, '4', {key::up, key::down, key::enter}, '4'},
        AnswerCase{"AForeignCodeStartsOnSkip", 0, '7', {key::enter}, '9'},
        AnswerCase{"AForeignCodeStaysUnlessConfirmed", 0, '7', {key::right, key::left}, '7'},
        AnswerCase{"ALetterAfterMovingWins", 0, '0', {key::right, key::right, a}, '1'}),
    [](const ::testing::TestParamInfo<AnswerCase>& param) {
        // The text becomes part of the test name, so it has to be unique in the suite and made of
        // letters and digits.
        return std::string(param.param.what);
    });

TEST_F(QuestionScreen, TheMarkOpensOnTheStoredChoice) {
    // Both '9' and a code that stands for no choice, such as '8', open on SKIP.
    const std::pair<char, int> cases[] = {{'3', 3}, {'1', 1}, {'5', 5}, {'9', 0}, {'8', 0}};
    for (const auto& [stored, position] : cases) {
        // A run writes the score file when it ends, so each pass has to set the code and the time
        // again.
        write_scores_file("3600", codes(std::string(1, stored)));
        keys({key::space, key::f3});
        pc.hangup();
        run();
        EXPECT_EQ(mark_position(), position) << "stored code " << stored;
        EXPECT_EQ(screen(1, 2, 14), "QUESTION:  01 ");
    }
}

TEST_F(QuestionScreen, TheMarkFollowsTheArrowsAndTheOldOneIsErased) {
    // From SKIP the mark goes 0, 5, 4 and, with the space bar, back to 5.
    keys({key::space, key::left, key::left, key::space});
    pc.hangup();
    run();
    EXPECT_EQ(mark_position(), 5);
    // The cell that held the first X must be back in the normal colour 7, not the 3 of a mark.
    EXPECT_EQ(pc.attribute(22, 3), 7);
}

TEST_F(QuestionScreen, TheClockCountsDownEverySecondOfWaiting) {
    keys({key::space});
    // Only whole seconds count: 61.5 s takes off 61, and 3600 - 61 = 3539 s, which is 58:59.
    pc.pause(61'500);
    pc.hangup();
    run();
    EXPECT_EQ(screen(2, 56, 5), "58:59");
    EXPECT_EQ(scores(), score_text("3539", '1', codes("")));
}

TEST_F(QuestionScreen, F7HidesTheClockWithoutStoppingIt) {
    keys({key::space, key::f7});
    pc.pause(5'000);
    pc.hangup();
    run();
    EXPECT_EQ(screen(2, 49, 16), std::string(16, ' '));
    EXPECT_EQ(scores(), score_text("3595", '1', codes("")));

    // The first run left 3595 s in the file; without a fresh one the second clock would not show
    // 59:57.
    write_scores_file("3600", codes(""));
    keys({key::space, key::f7});
    pc.pause(3'000);
    keys({key::f7});
    pc.hangup();
    run();
    EXPECT_EQ(screen(2, 49, 12), "TIME:  59:57");
}

TEST_F(QuestionScreen, TheHiddenClockStaysHiddenOnTheNextQuestion) {
    keys({key::space, key::f7, key::enter});
    pc.pause(2'000);
    pc.hangup();
    run();
    EXPECT_EQ(screen(1, 2, 14), "QUESTION:  02 ");
    EXPECT_EQ(screen(2, 49, 16), std::string(16, ' '));
}

TEST_F(QuestionScreen, WithOneSecondLeftTheLastSecondStillCounts) {
    write_scores_file("0001", codes(""));
    keys({key::space});
    // The clock reaches 0:00 after one second, but the test ends only when the next second is
    // complete. At 1.999 s the state is therefore still '1', not the '4' of a finished test.
    pc.pause(1'999);
    pc.hangup();
    run();
    EXPECT_EQ(screen(2, 49, 12), "TIME:   0:00");
    EXPECT_EQ(scores(), score_text("0000", '1', codes("")));
}

TEST_F(QuestionScreen, WhenTheTimeRunsOutTheFileIsWrittenBeforeTheBanner) {
    // The stored code for question 1 makes the run open on question 2, so the typed b is stored
    // there and the codes become "32".
    write_scores_file("0001", codes("3"));
    keys({key::space});
    pc.type_text("b");
    pc.pause(2'000);
    // Neither key closes the banner, so the run is still waiting there when the file is read; this
    // shows it was written beforehand.
    keys({key::escape, key::enter});
    run_to_a_wait();
    EXPECT_EQ(screen(18, 11, 34), "                   TIME EXPIRED   ");
    EXPECT_EQ(screen(22, 26, 20), "<SPACE BAR> CONTINUE");
    // Question 60 has no code, yet the test is over.
    EXPECT_EQ(scores(), score_text("0000", '4', codes("32")));

    write_scores_file("0001", codes("3"));
    keys({key::space});
    pc.pause(2'000);
    // Esc is passed over and the space bar closes the banner; script_done() confirms that both
    // keys were taken.
    keys({key::escape, key::space});
    EXPECT_EQ(run(), -99);
    EXPECT_TRUE(pc.script_done());
    EXPECT_EQ(scores(), score_text("0000", '4', codes("3")));
}

TEST_F(QuestionScreen, TimeSpentInTheHelpPageCountsAndEndsTheTestOnReturn) {
    write_scores_file("0010", codes(""));
    keys({key::space, key::f1});
    pc.pause(30'000);
    // The first space leaves the help page, the second the banner. The 30 s exceed the 10 s left,
    // so the state becomes '4', while the seconds field keeps the 0010 it had before the help
    // page.
    keys({key::space, key::space});
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(scores(), score_text("0010", '4', codes("")));
}

TEST_F(QuestionScreen, F1ShowsTheSecondHelpPageUntilTheSpaceBar) {
    // Esc must not close the page: the run is still waiting on it when the script is used up.
    keys({key::space, key::f1, key::escape});
    run_to_a_wait();
    EXPECT_EQ(screen(2, 5, 27), "KEYS OF THE QUESTION SCREEN");
    EXPECT_EQ(screen(3, 5, 19), "F1 shows this page.");

    keys({key::space, key::f1, key::escape, key::space});
    pc.hangup();
    run();
    EXPECT_EQ(screen(5, 2, 20), "This is question 01.");
    EXPECT_EQ(mark_position(), 0);
}

struct GraphCase {
    const char* what;
    int graph_number;
    bool graphics;
    std::string label;  // what window 0 shows at (text_lines + 4, 26), 24 columns
    int mode_after_f9;  // 4 when F9 brought up the picture
};

const std::string blank_label(24, ' ');
// Six blanks on either side of the 12 characters make up the 24 columns of the label.
const std::string f9_label = std::string(6, ' ') + " <F9> GRAPH " + std::string(6, ' ');

class GraphKey : public TestModeTest, public ::testing::WithParamInterface<GraphCase> {};

TEST_P(GraphKey, AnnouncesTheFigureAndShowsItOnlyWhenItCan) {
    const GraphCase& c = GetParam();
    // The program looks for the figure file in its working folder; without it, F9 on a figure ends
    // the run with 99.
    std::filesystem::copy_file(std::filesystem::path(ZOL_DATA_DIR) / "zolm01.g2", "zolm01.g2");
    shape_of = [&c](int) { return QuestionShape{2, c.graph_number, 1, 0}; };
    write_banks();
    pc.graphics = c.graphics;
    keys({key::space});
    pc.hangup();
    run();
    // Window 0 row text_lines + 4 is screen row 7.
    EXPECT_EQ(screen(7, 27, 24), c.label);
    // Column 33 is 27 + 6, where the F9 text begins after its blanks; a shown label has colour 13
    // there.
    EXPECT_EQ(pc.attribute(7, 33), c.label == blank_label ? 7 : 13);

    keys({key::space, key::f9});
    pc.hangup();
    run();
    EXPECT_EQ(pc.shown().mode, c.mode_after_f9);
}

// The label depends on the number and the graphics setting, not on whether a picture exists: 12 is
// announced, yet F9 stays in text mode 3. Number 21 belongs to a solution and is not announced
// with the question.
INSTANTIATE_TEST_SUITE_P(
    Figures, GraphKey,
    ::testing::Values(GraphCase{"Picture", 1, true, f9_label, 4},
                      GraphCase{"NoGraphics", 1, false, " (SEE MANUAL for GRAPH) ", 3},
                      GraphCase{"NumberWithoutPicture", 12, true, f9_label, 3},
                      GraphCase{"NoFigure", 0, true, blank_label, 3},
                      GraphCase{"SolutionFigure", 21, true, blank_label, 3}),
    [](const ::testing::TestParamInfo<GraphCase>& param) { return std::string(param.param.what); });

TEST_F(QuestionScreen, AfterTheFigureTheQuestionScreenIsBackAsItWas) {
    std::filesystem::copy_file(std::filesystem::path(ZOL_DATA_DIR) / "zolm01.g2", "zolm01.g2");
    shape_of = [](int) { return QuestionShape{2, 1, 1, 0}; };
    write_banks();
    keys({key::space, key::right, key::f9});
    pc.hangup();
    run();
    // This first run stops with the picture up, which proves that F9 really leaves the text screen
    // before the comparison below.
    EXPECT_EQ(pc.shown().mode, 4);

    keys({key::space, key::right});
    pc.hangup();
    run();
    const std::string before = pc.screen_text();
    // Esc must leave the picture up and the space bar close it. If Esc closed it, the space would
    // move the mark from 1 to 2 and the screens would differ.
    keys({key::space, key::right, key::f9, key::escape, key::space});
    pc.hangup();
    run();
    EXPECT_EQ(pc.shown().mode, 3);
    EXPECT_EQ(pc.screen_text(), before);
}

TEST_F(QuestionScreen, AFigureWhoseFileIsMissingIsFatal) {
    shape_of = [](int) { return QuestionShape{2, 2, 1, 0}; };
    write_banks();
    keys({key::space, key::f9});
    // The program stops by itself here, so no hangup is queued; 99 sets this apart from the -99 of
    // an ordinary exit.
    EXPECT_EQ(run(), 99);
}

}  // namespace

}  // namespace zol::timed_test
