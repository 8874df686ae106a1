// One question screen: the choosing stage with the hint, the verdict and the review stage with
// the solution, and the figure key in both.
#include <string>

#include "tests/common/param_name.h"
#include "tests/tutorial/tutorial_fixture.h"

namespace zol::tutorial {

namespace tutorial_test {
namespace {

using Screen = TutorialRunTest;

// With no answers and status 0 the run begins at question 1. The key lists below start on that
// question, so an empty list leaves it on the screen waiting for a choice.
const std::string fresh = score_bytes(answered(0), 0);

// Rows of the two windows over the question text, for the fixture's one hint line and two
// solution lines.
constexpr int hint_top = 18;
// Both boxes end on row 20 and add a border row above and below their lines, so the top row is 20
// - lines - 1: 20 - 1 - 1 = 18 for the hint and 20 - 2 - 1 = 17 for the solution.
constexpr int solution_top = 17;

TEST_F(Screen, TheChoosingStageShowsLettersBracketsAndKeys) {
    bank.write();
    run_keys(fresh, {});
    EXPECT_EQ(text_at(21, 1, 63), "  A      B      C      D      E" + std::string(32, ' '));
    EXPECT_EQ(text_at(22, 1, 59), " [X]    [ ]    [ ]    [ ]    [ ]" + std::string(27, ' '));
    EXPECT_EQ(text_at(23, 1, 59), " <ESC> EXIT :  <F1> HELP :  <F2> HINT :  <F8> STATUS       ");
    EXPECT_EQ(pc.attribute(bracket_row, bracket_columns[0]), 3);
    EXPECT_EQ(pc.attribute(21, 3), 7);
}

// The code is the character expected in the score file: '1' to '5' for the first to the fifth
// bracket, '0' when nothing was chosen.
struct Choice {
    const char* name;
    Keys keys;
    char code;
    // GoogleTest finds this friend by argument-dependent lookup and prints the name in a failure;
    // without it the parameter would appear as raw bytes.
    friend void PrintTo(const Choice& c, std::ostream* os) { *os << c.name; }
};

class Choosing : public TutorialRunTest, public ::testing::WithParamInterface<Choice> {};

// The answer is read back from the score file, not from the screen, so keys that only move the
// cursor must leave a '0' there.
TEST_P(Choosing, StoresTheChoiceTheKeysMake) {
    bank.write();
    run_keys(fresh, GetParam().keys);
    EXPECT_EQ(answers_in_file()[0], GetParam().code) << GetParam().name;
}

// Brackets count from 0 and the stored code is one higher. Five times right goes 1, 2, 3, 4, 0,
// and left then wraps to 4, stored as '5'. In " C" the space has already moved the cursor to the
// second bracket, so '3' shows that a letter overrides it. The ignored keys are followed by Enter,
// or by right and Enter, so '1' and '2' also prove that they left the cursor on bracket 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, Choosing,
    ::testing::Values(
        Choice{"Enter takes the first bracket", {key::enter}, '1'},
        Choice{"five spaces come round to the first", text_keys("     ") + Keys{key::enter}, '1'},
        Choice{"left from the first wraps to the fifth", {key::left, key::enter}, '5'},
        Choice{"right twice", {key::right, key::right, key::enter}, '3'},
        Choice{"right wraps too", Keys(5, key::right) + Keys{key::left, key::enter}, '5'},
        Choice{"an upper-case letter chooses at once", text_keys(" C"), '3'},
        Choice{"a lower-case letter", text_keys("d"), '4'},
        Choice{"letters of the other set do nothing", text_keys("fk") + Keys{key::enter}, '1'},
        Choice{"other keys do nothing",
               Keys{key::up, key::down, key::f3, key::f5, key::f10} + text_keys("x1\t") +
                   Keys{key::right, key::enter},
               '2'},
        Choice{"no choice yet", text_keys("  "), '0'}),
    PrintedName{});

// Each run starts over from the fresh file, so the second one goes left from bracket 0 and wraps
// to 4; it does not continue from bracket 2.
TEST_F(Screen, TheCursorShowsWhereTheArrowsLeaveIt) {
    bank.write();
    run_keys(fresh, {key::right, key::right});
    EXPECT_EQ(cursor_bracket(), 2);
    run_keys(fresh, {key::left});
    EXPECT_EQ(cursor_bracket(), 4);
}

// Question 1 has no answer, so the run starts there although question 2 already holds '4'. After A
// and the space bar, question 2 opens with the cursor on bracket 4 - 1 = 3, and a plain Enter
// stores the same '4' again.
TEST_F(Screen, AQuestionAnsweredInAnEarlierRunStartsOnItsAnswer) {
    bank.write();
    const std::string scores = score_bytes("04" + answered(0).substr(2));
    run_keys(scores, text_keys("a "));
    EXPECT_EQ(text_at(1, 2, 14), "QUESTION:  02 ");
    EXPECT_EQ(cursor_bracket(), 3);
    run_keys(scores, text_keys("a ") + Keys{key::enter});
    EXPECT_EQ(answers_in_file().substr(0, 2), "14");
}

// The verdict takes the place of a title on the top border, and the two solution lines share the
// verdict's colour. The corners checked last put the box on columns 2 to 76 and rows 17 to 20.
TEST_F(Screen, ACorrectChoiceIsJudgedInGreen) {
    bank.write();
    run_keys(fresh, text_keys("a"));  // question 1: A is correct
    EXPECT_EQ(text_at(solution_top, 23, 32), " MY CHOICE A : CORRECT CHOICE A ");
    EXPECT_EQ(text_at(solution_top + 1, 3, 23), "Solution 1, first line.");
    EXPECT_EQ(text_at(solution_top + 2, 3, 22), "Solution 1, last line.");
    EXPECT_EQ(pc.attribute(solution_top + 1, 3), 10);
    EXPECT_EQ(pc.attribute(solution_top + 2, 3), 10);
    EXPECT_EQ(pc.character(solution_top, 2), 0xDA);
    EXPECT_EQ(pc.character(20, 76), 0xD9);
}

// The first "a " answers question 1 and moves on, so "e" falls on question 2.
TEST_F(Screen, AWrongChoiceIsJudgedInRedWithTheCorrectLetterMarked) {
    bank.write();
    run_keys(fresh, text_keys("a ") + text_keys("e"));  // question 2: B is correct
    EXPECT_EQ(text_at(solution_top, 23, 32), " MY CHOICE E : CORRECT CHOICE B ");
    EXPECT_EQ(pc.attribute(solution_top + 1, 3), 12);
    EXPECT_EQ(text_at(solution_top + 1, 3, 23), "Solution 2, first line.");
    // "   B   choice 2 of 2" is line 3 of the text; its letter at column 3 is in reverse video
    const int row = text_row + bank.questions[2].key_row;
    // The text starts at screen column 2, so its column 3 is screen column 5. Reverse video covers
    // the letter and the blank after it, columns 5 and 6, and stops before column 7.
    EXPECT_EQ(text_at(row, 5, 2), "B ");
    EXPECT_EQ(pc.attribute(row, 5), 0x70);
    EXPECT_EQ(pc.attribute(row, 6), 0x70);
    EXPECT_EQ(pc.attribute(row, 7), 3);
    EXPECT_EQ(pc.attribute(row + 1, 5), 3);  // the wrong choice is not marked
}

// Rows 21 to 23 change together: the letters vanish, the brackets give way to the prompt, and F5
// takes the place of F2 in the key line. With no brackets left, the cursor is on none of them,
// hence -1.
TEST_F(Screen, TheReviewStageReplacesTheAnswerArea) {
    bank.write();
    run_keys(fresh, text_keys("c"));
    EXPECT_EQ(text_at(21, 1, 63), std::string(63, ' '));
    EXPECT_EQ(text_at(22, 1, 59), " <SPACE BAR> CONTINUE                                      ");
    EXPECT_EQ(text_at(23, 1, 56), " <ESC> EXIT :  <F1> HELP :  <F5> SOLUTION :  <F8> STATUS");
    EXPECT_EQ(cursor_bracket(), -1);
}

// The extra keys all mean something while choosing or look as if they might: letters, Enter,
// arrows, F2. The stored '3' shows that a second letter or Enter cannot change an answer already
// judged.
TEST_F(Screen, ReviewKeysOtherThanItsOwnDoNothing) {
    bank.write();
    const std::string judged = screen_after(fresh, text_keys("c"));
    EXPECT_EQ(screen_after(fresh, text_keys("c") + text_keys("ab\r") +
                                      Keys{key::left, key::right, key::f2, key::f3}),
              judged);
    EXPECT_EQ(answers_in_file()[0], '3');
}

TEST_F(Screen, LetterSetOneUsesFToKThroughout) {
    bank.questions[1] = fixture_question(1, 1);
    // The letters skip I, so choice 4 is J. The first choice stands on text row 2, which puts the
    // fourth on row 2 + 3 = 5; key_row has to agree with that or the wrong line would be marked.
    bank.questions[1].correct = 4;
    bank.questions[1].key_row = 5;
    bank.write();
    run_keys(fresh, {});
    EXPECT_EQ(text_at(21, 1, 31), "  F      G      H      J      K");
    EXPECT_EQ(text_at(text_row + 2, 2, 20), "   F   choice 1 of 1");

    run_keys(fresh, text_keys("abcde"));
    EXPECT_EQ(cursor_bracket(), 0) << "A to E do not choose on an F to K question";
    EXPECT_EQ(answers_in_file()[0], '0');

    run_keys(fresh, text_keys("H"));
    EXPECT_EQ(answers_in_file()[0], '3');
    EXPECT_EQ(text_at(solution_top, 23, 32), " MY CHOICE H : CORRECT CHOICE J ");
    EXPECT_EQ(text_at(text_row + 5, 5, 2), "J ");
    EXPECT_EQ(pc.attribute(text_row + 5, 5), 0x70);

    // The same question answered correctly in lower case: the verdict still prints a capital J,
    // and the solution turns to the colour of a correct choice.
    run_keys(fresh, text_keys("j"));
    EXPECT_EQ(text_at(solution_top, 23, 32), " MY CHOICE J : CORRECT CHOICE J ");
    EXPECT_EQ(pc.attribute(solution_top + 1, 3), 10);
}

// Two steps right would leave the cursor on bracket 2; F2 puts it back on 0, where this question
// started. The hint box spans columns 1 to 77, one column wider on each side than the solution
// box.
TEST_F(Screen, F2OpensTheHintAndSendsTheCursorBackToItsStart) {
    bank.write();
    run_keys(fresh, {key::right, key::right, key::f2});
    EXPECT_EQ(text_at(hint_top, 36, 6), " HINT ");
    EXPECT_EQ(pc.character(hint_top, 1), 0xDA);
    EXPECT_EQ(pc.character(20, 77), 0xD9);
    EXPECT_EQ(text_at(hint_top + 1, 2, 7), "Hint 1.");
    EXPECT_EQ(pc.attribute(hint_top + 1, 2), 13);
    EXPECT_EQ(cursor_bracket(), 0);
}

TEST_F(Screen, TheHintOpensAndClosesAsOftenAsAsked) {
    bank.write();
    const std::string before = screen_after(fresh, {key::right});
    const std::string with_hint = screen_after(fresh, {key::right, key::f2});
    EXPECT_NE(with_hint, before);
    // Closing the hint also resets the cursor, so right, F2, F2 must give the screen of a run
    // without keys, not the one saved in before.
    EXPECT_EQ(screen_after(fresh, {key::right, key::f2, key::f2}), screen_after(fresh, {}));
    EXPECT_EQ(screen_after(fresh, {key::f2, key::f2, key::f2}), with_hint);
    // Open, move, close, move, open: each F2 undoes the move before it, so an odd number of
    // presses ends on the same screen as a single one.
    EXPECT_EQ(screen_after(fresh, {key::f2, key::right, key::f2, key::right, key::f2}), with_hint);
}

// With no lines the top row is 20 - 0 - 1 = 19, so the two borders touch. Row 18, where a one-line
// hint has its top border, must stay blank.
TEST_F(Screen, AnEmptyHintIsABorderedBoxOfTwoRows) {
    bank.questions[1].hint.clear();
    bank.write();
    run_keys(fresh, {key::f2});
    EXPECT_EQ(text_at(19, 36, 6), " HINT ");
    EXPECT_EQ(pc.character(19, 1), 0xDA);
    EXPECT_EQ(pc.character(20, 1), 0xC0);
    EXPECT_EQ(pc.character(18, 1), ' ');
}

TEST_F(Screen, AnEmptySolutionIsABoxUnderItsTitle) {
    bank.questions[1].solution.clear();
    bank.write();
    // Hiding and showing the solution once more makes the program build the box of no lines a
    // second time.
    run_keys(fresh, text_keys("b") + Keys{key::f5, key::f5});
    EXPECT_EQ(text_at(19, 23, 32), " MY CHOICE B : CORRECT CHOICE A ");
    EXPECT_EQ(pc.character(20, 2), 0xC0);
    // the hint follows the text directly when there is no solution
    run_keys(fresh, {key::f2});
    EXPECT_EQ(text_at(hint_top + 1, 2, 7), "Hint 1.");
}

// The hint box reaches columns 1 and 77, which the solution box does not cover. If the hint stayed
// open, its edges would stick out beside the solution, and F5 would uncover the rest of it.
TEST_F(Screen, AnsweringClosesTheHintBeforeTheSolutionOpens) {
    bank.write();
    EXPECT_EQ(screen_after(fresh, {key::f2, key::enter, key::f5}),
              screen_after(fresh, {key::enter, key::f5}));
    run_keys(fresh, {key::f2, key::enter});
    EXPECT_EQ(pc.character(19, 1), ' ');  // the hint's left edge is gone
}

// The review opens with the solution shown, so the first F5 hides it and the second brings back
// the judged screen.
TEST_F(Screen, F5HidesAndShowsTheSolution) {
    bank.write();
    const std::string judged = screen_after(fresh, text_keys("b"));
    run_keys(fresh, text_keys("b") + Keys{key::f5});
    EXPECT_FALSE(screen_has("Solution 1"));
    EXPECT_FALSE(screen_has(" MY CHOICE "));
    EXPECT_EQ(pc.character(solution_top, 2), ' ');
    EXPECT_EQ(screen_after(fresh, text_keys("b") + Keys{key::f5, key::f5}), judged);
}

TEST_F(Screen, AQuestionTakenDownLeavesTheFrameAsAFreshStartWould) {
    bank.questions[1].graph = 3;
    // An empty figure file is enough: F9 only has to be able to open it, since an absent one ends
    // the run with a fatal error.
    write_file("zolm03.g2", "");
    bank.write();
    // The keys use every window of the question: the hint is left open, the solution hidden and
    // shown, then help and the figure opened and closed with a space each. The last space moves on
    // to question 2.
    const std::string through_first = screen_after(
        fresh, Keys{key::f2, key::f2, key::f2} + text_keys("a") +
                   Keys{key::f5, key::f5, key::f1, key::space, key::f9, key::space, key::space});
    EXPECT_EQ(text_at(1, 2, 14), "QUESTION:  02 ");
    // A run that starts on question 2 has had none of those windows, so anything left behind by
    // question 1 shows up as a difference.
    EXPECT_EQ(through_first, screen_after(score_bytes(answered(1)), {}));
}

TEST_F(Screen, F1ShowsHelpPageOneInBothStagesAndRestoresTheScreen) {
    bank.write();
    run_keys(fresh, {key::f1, key::escape});
    EXPECT_TRUE(screen_has("Tutorial help, page one.")) << "Esc is ignored on a help page";
    EXPECT_TRUE(screen_has("F2 shows a hint before you answer."));
    EXPECT_FALSE(screen_has("page zero"));

    // Help keeps the cursor where right had put it, unlike F2, and in the same way it keeps an
    // open hint and a judged answer.
    EXPECT_EQ(screen_after(fresh, {key::right, key::f1, key::space}),
              screen_after(fresh, {key::right}));
    EXPECT_EQ(screen_after(fresh, Keys{key::f2, key::f1, key::space}),
              screen_after(fresh, Keys{key::f2}));
    EXPECT_EQ(screen_after(fresh, text_keys("d") + Keys{key::f1, key::space}),
              screen_after(fresh, text_keys("d")));
    run_keys(fresh, text_keys("d") + Keys{key::f1});
    EXPECT_TRUE(screen_has("Tutorial help, page one."));
}

struct GraphNote {
    int graph;
    bool graphics;
    int column;  // -1: no note
    const char* note;
    friend void PrintTo(const GraphNote& g, std::ostream* os) {
        *os << "graph " << g.graph << (g.graphics ? "" : " without pictures");
    }
};

class GraphNotes : public TutorialRunTest, public ::testing::WithParamInterface<GraphNote> {};

// The note depends on the figure number and on whether the display can show pictures, so both are
// set before the run.
TEST_P(GraphNotes, StandUnderTheTextForQuestionFiguresOnly) {
    bank.questions[1].graph = GetParam().graph;
    bank.write();
    pc.graphics = GetParam().graphics;
    run_keys(fresh, {});
    // The fixture's seven text lines put the note on the row under them.
    const std::string row = text_at(text_row + 7, 0, 80);
    if (GetParam().column < 0) {
        // The search starts at column 1 to pass over column 0; on a row without a note the next
        // character is the one in column 78.
        EXPECT_EQ(row.find_first_not_of(' ', 1), 78u) << row;  // the frame's right edge
    } else {
        const std::string note = GetParam().note;
        EXPECT_EQ(row.substr(static_cast<std::size_t>(GetParam().column), note.size()), note);
        EXPECT_EQ(pc.attribute(text_row + 7, GetParam().column), 13);
    }
}

// The limit lies between 19 and 20: from 20 on no note appears, so that a solution figure is not
// announced before the choice. Both notes are centred on the same column: 33 + 12 / 2 and 27 + 24
// / 2 are both 39.
INSTANTIATE_TEST_SUITE_P(Figures, GraphNotes,
                         ::testing::Values(GraphNote{3, true, 33, " <F9> GRAPH "},
                                           GraphNote{3, false, 27, " (SEE MANUAL for GRAPH) "},
                                           GraphNote{19, true, 33, " <F9> GRAPH "},
                                           GraphNote{20, true, -1, ""}, GraphNote{22, true, -1, ""},
                                           GraphNote{0, true, -1, ""}),
                         PrintedName{});

TEST_F(Screen, F9ShowsTheQuestionFigureAndBringsTheScreenBack) {
    bank.questions[1].graph = 3;
    bank.write();
    // The length is given because the second byte is zero; without it the string would end after
    // the first byte.
    write_file("zolm03.g2", std::string("\x10\x00\x55", 3));
    run_keys(fresh, {key::f9});
    EXPECT_EQ(pc.shown().mode, 4);
    EXPECT_EQ(pc.shown().cga_buffer()[0x10], 0x55);

    // Esc does nothing over a picture and the space bar closes it. The hint is still open
    // afterwards, so the figure must restore more than the bare question.
    EXPECT_EQ(screen_after(fresh, {key::right, key::f2, key::f9, key::escape, key::space}),
              screen_after(fresh, {key::right, key::f2}));
    EXPECT_EQ(screen_after(fresh, text_keys("c") + Keys{key::f9, key::space}),
              screen_after(fresh, text_keys("c")));
}

// The order of the keys is the point here. With F9 first the run ends normally in text mode; with
// Enter first the same F9 goes for the file, and the result changes from -99 to 99.
TEST_F(Screen, ASolutionFigureAnswersF9OnlyAfterTheChoice) {
    bank.questions[1].graph = 22;
    bank.write();
    // Without its file, reaching the picture would be fatal.
    EXPECT_EQ(run_keys(fresh, {key::f9, key::enter}), -99);
    EXPECT_EQ(pc.shown().mode, 3);
    EXPECT_EQ(run_keys(fresh, {key::enter, key::f9}), 99);
    EXPECT_EQ(pc.shown().mode, 4);  // the error lines go out over the picture

    write_file("zolm22.g2", "");
    run_keys(fresh, {key::enter, key::f9});
    EXPECT_EQ(pc.shown().mode, 4);
}

// Question 1 has a question figure and question 2 a solution figure, and neither file is written.
// Any attempt to open one would return 99, so -99 shows that F9 was ignored each time.
TEST_F(Screen, WithoutGraphicsF9DoesNothingInEitherStage) {
    bank.questions[1].graph = 3;
    bank.questions[2].graph = 23;
    bank.write();
    pc.graphics = false;
    EXPECT_EQ(run_keys(fresh, Keys{key::f9} + text_keys("a") + Keys{key::f9, key::space} +
                                  text_keys("a") + Keys{key::f9}),
              -99);
    EXPECT_EQ(pc.shown().mode, 3);
    EXPECT_EQ(answers_in_file().substr(0, 2), "11");
}

TEST_F(Screen, AQuestionWithoutAFigureIgnoresF9) {
    bank.write();
    EXPECT_EQ(run_keys(fresh, Keys{key::f9} + text_keys("a") + Keys{key::f9}), -99);
    EXPECT_EQ(pc.shown().mode, 3);
}

// The field extra is the number of lines the part is filled up to, not the number added to it.
struct TooLong {
    const char* part;
    int extra;
    const char* message;
    friend void PrintTo(const TooLong& t, std::ostream* os) { *os << t.part; }
};

class TooLongForItsWindow : public TutorialRunTest,
                            public ::testing::WithParamInterface<TooLong> {};

TEST_P(TooLongForItsWindow, StopsTheProgram) {
    FixtureQuestion& q = bank.questions[1];
    // The reference picks one of the question's own line lists, so the lines pushed below go
    // straight into the bank that is then written.
    std::vector<std::string>& lines = std::string(GetParam().part) == "hint"       ? q.hint
                                      : std::string(GetParam().part) == "solution" ? q.solution
                                                                                   : q.text;
    while (static_cast<int>(lines.size()) < GetParam().extra)
        lines.push_back("more");
    bank.write();
    // F2 opens the hint and Enter the solution, so one key list reaches whichever window is too
    // long; the text fails before either key is read.
    EXPECT_EQ(run_keys(fresh, {key::f2, key::enter}), 99);
    EXPECT_TRUE(screen_has(GetParam().message)) << pc.screen_text();
}

// Twenty lines of hint or solution would put the top border on row 20 - 20 - 1 = -1, off the
// screen. The text window stops with a different message from the other two.
INSTANTIATE_TEST_SUITE_P(Windows, TooLongForItsWindow,
                         ::testing::Values(TooLong{"text", 20, "window won't fit MAKE_WINDOW"},
                                           TooLong{"hint", 20, "range error MAKE_WINDOW"},
                                           TooLong{"solution", 20, "range error MAKE_WINDOW"}),
                         PrintedName{});

// The largest hint that fits: 20 - 19 - 1 = 0 puts the title on the top row of the screen, over
// the frame, and the first line on row 1.
TEST_F(Screen, NineteenLinesOfHintStillFit) {
    FixtureQuestion& q = bank.questions[1];
    while (q.hint.size() < 19)
        q.hint.push_back("more hint");
    bank.write();
    EXPECT_EQ(run_keys(fresh, {key::f2}), -99);
    EXPECT_EQ(text_at(0, 36, 6), " HINT ");
    EXPECT_EQ(text_at(1, 2, 7), "Hint 1.");
}

}  // namespace
}  // namespace tutorial_test

}  // namespace zol::tutorial
