// The question screen: header, text with the marked letter, the two choice windows, the
// solution, help page 1 and the figure.

#include "tests/explain/explain_fixture.h"

namespace zol::explain {

namespace explain_test {
namespace {

// Checks question 1 as it is drawn, cell by cell, and what the keys F1, F5, F9, the space bar and
// Escape do to it. A test first changes the questions or answers and queues its keys; nothing
// happens until run() writes the banks and the score file from those values and plays the keys.
// Each queued key answers one wait and each wait leaves a frame, so frame numbers follow from the
// key list. Checking the walk labels before indexing frames makes a shifted sequence fail there
// and not as a puzzling text mismatch.
class QuestionScreen : public ExplainTest {
  protected:
    // ALL from question 1, then the keys on question 1, then back out of the program.
    void review_first_question(std::initializer_list<std::uint16_t> keys) {
        // These keys answer help page zero, the mode options and the start options, frames 0 to 2,
        // so question 1 is first seen in frame 3.
        press({key::space, key::f1, key::f1});
        press(keys);
        // The first Escape goes back to the mode options, the second ends the program there with
        // -99. The keys passed in must therefore leave a question on screen, not help or a
        // picture.
        press({key::escape, key::escape});
    }
    // The frame of question 1 as it first comes up.
    const Frame& first_question() const { return frame(3); }
};

TEST_F(QuestionScreen, ShowsTheHeaderTheTextAndTheKeyBar) {
    questions[1].topic = 6;
    review_first_question({});
    EXPECT_EQ(run(), -99);
    ASSERT_EQ(walk_seen(), "help0 modes starts Q01 modes");
    const Frame& f = first_question();
    EXPECT_EQ(f.text(0, 23, 31), " ZOL MATH - [Explanation Mode] ");
    EXPECT_EQ(f.text(1, 2, 14), "QUESTION:  01 ");
    EXPECT_EQ(f.attribute(1, 2), 7);
    EXPECT_EQ(f.attribute(1, 13), 3);
    // The topic's own leading blank falls on the blank after the label.
    EXPECT_EQ(f.text(1, 49, 27), "TOPIC: Trigonometry        ");
    EXPECT_EQ(f.attribute(1, 56), 3);
    EXPECT_EQ(f.text(2, 2, 21), "STUDENT:   Robin Hale");
    EXPECT_EQ(f.attribute(2, 13), 3);
    EXPECT_EQ(f.text(2, 49, 11), "MODE:  ALL ");
    EXPECT_EQ(f.attribute(2, 56), 3);
    EXPECT_EQ(f.text(3, 1, 77), " " + std::string(75, '=') + " ");
    EXPECT_EQ(f.text(5, 2, 11), "Question 01");
    EXPECT_EQ(f.attribute(5, 2), 3);
    EXPECT_EQ(f.text(18, 23, 11), " my choice ");
    EXPECT_EQ(f.text(18, 39, 16), " correct choice ");
    // Column 0 holds the frame's edge. The 22 cells of edge and text plus 41 blanks make up the 63
    // compared.
    EXPECT_EQ(f.row(22).substr(0, 63), "\xB3 <SPACE BAR> CONTINUE" + std::string(41, ' '));
    EXPECT_EQ(f.text(23, 1, 61), " <ESC> OPTIONS :  <F1> HELP :  <F3> PREVIOUS :  <F5> SOLUTION");
    // The other choices keep the text colour; only the correct letter is reversed.
    EXPECT_EQ(f.attribute(6, 2 + letter_column(2)), 3);
}

// The two choice windows and the solution in green when the answer was right, red otherwise.
struct ChoiceCase {
    const char* name;
    // The digit stored for question 1 in the score file: 1 to 5 are choices, and the cases expect
    // 0 and 6 to 9 to read as skipped.
    char answer;
    const char* my_choice;  // eight cells from column 24
    int colour;
    // Lets GoogleTest print a failing case by its name instead of its raw bytes.
    friend void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }
};

class Choices : public QuestionScreen, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(Choices, ShowTheAnswerAgainstTheKey) {
    const ChoiceCase& c = GetParam();
    questions[1].correct = 2;  // B
    // The answer string counts from 0 while the questions array counts from 1, so index 0 belongs
    // to question 1.
    answers[0] = c.answer;
    review_first_question({key::f5});
    EXPECT_EQ(run(), -99);
    ASSERT_EQ(walk_seen(), "help0 modes starts Q01 Q01 modes");
    const Frame& f = first_question();
    EXPECT_EQ(f.text(19, 24, 8), c.my_choice);
    // Column 28 is the fifth cell of the window text: the letter itself in "    D   ", the first p
    // in " skipped". One check thus serves both forms.
    EXPECT_EQ(f.attribute(19, 28), c.colour);
    EXPECT_EQ(f.text(19, 43, 6), "    B ");
    EXPECT_EQ(f.attribute(19, 47), c.colour);
    // The correct letter is marked in the list of choices.
    const int key_column = 2 + letter_column(2);
    EXPECT_EQ(f.text(6, key_column, 2), "B ");
    EXPECT_EQ(f.attribute(6, key_column), 0x70);
    // The reversed mark is two cells wide, the letter and the blank after it.
    EXPECT_EQ(f.attribute(6, key_column + 1), 0x70);
    const Frame& solution = frame(4);
    EXPECT_EQ(solution.text(19, 2, 17), "Solution 01 line ");
    EXPECT_EQ(solution.attribute(19, 2), c.colour);
}

INSTANTIATE_TEST_SUITE_P(, Choices,
                         ::testing::Values(ChoiceCase{"Right", '2', "    B   ", 10},
                                           ChoiceCase{"Wrong", '4', "    D   ", 12},
                                           ChoiceCase{"Unanswered", '0', " skipped", 12},
                                           ChoiceCase{"Skipped", '9', " skipped", 12},
                                           ChoiceCase{"EditedSix", '6', " skipped", 12},
                                           ChoiceCase{"EditedSeven", '7', " skipped", 12},
                                           ChoiceCase{"EditedEight", '8', " skipped", 12}),
                         CaseName());

TEST_F(QuestionScreen, LetterSetOneUsesFToK) {
    questions[1].letter_set = 1;
    questions[1].correct = 2;
    // Choice 4 is J, not I, because the second set runs F, G, H, J, K.
    answers[0] = '4';
    review_first_question({});
    EXPECT_EQ(run(), -99);
    const Frame& f = first_question();
    EXPECT_EQ(f.text(19, 24, 6), "    J ");
    EXPECT_EQ(f.text(19, 43, 6), "    G ");
    EXPECT_EQ(f.text(6, 2 + letter_column(2), 2), "G ");
    EXPECT_EQ(f.attribute(6, 2 + letter_column(2)), 0x70);
}

TEST_F(QuestionScreen, F5ShowsAndHidesTheSolutionAndMovingOnRemovesIt) {
    questions[1].solution_lines = 3;
    // Frame 3 is before the first F5; frames 4, 5 and 6 are shown, hidden and shown again. The
    // space bar is pressed with the solution still open, which makes frame 7 the test of its
    // removal.
    review_first_question({key::f5, key::f5, key::f5, key::space});
    EXPECT_EQ(run(), -99);
    ASSERT_EQ(walk_seen(), "help0 modes starts Q01 Q01 Q01 Q01 Q02 modes");
    const Frame& shown = frame(4);
    EXPECT_EQ(shown.text(16, 34, 10), " SOLUTION ");
    // The solution's last line stays on row 19, so three lines start at row 17 with the title on
    // row 16, over the choice windows.
    EXPECT_EQ(shown.text(17, 2, 18), "Solution 01 line 1");
    EXPECT_EQ(shown.text(19, 2, 18), "Solution 01 line 3");
    // Hidden again, the screen is as it was before.
    EXPECT_EQ(frame(5).characters, first_question().characters);
    EXPECT_EQ(frame(5).attributes, first_question().attributes);
    EXPECT_EQ(frame(6).text(16, 34, 10), " SOLUTION ");
    const Frame& next = frame(7);
    EXPECT_EQ(next.text(16, 34, 10), std::string(10, ' '));
    EXPECT_FALSE(next.shows("Solution 01"));
    // Question 2 has key 2 by default, hence B. The choice windows must be back on rows 18 and 19,
    // which the solution had covered.
    EXPECT_EQ(next.text(19, 43, 6), "    B ");
    EXPECT_EQ(next.text(18, 39, 16), " correct choice ");
}

// The note under the text and what F9 does, by graph number and display.
struct GraphCase {
    const char* name;
    int graph;
    bool graphics;
    int note_column;  // 0: no note
    const char* note;
    // Whether F9 is expected to switch to a picture; it also selects the key list, since a picture
    // adds two waits.
    bool picture;
    friend void PrintTo(const GraphCase& c, std::ostream* os) { *os << c.name; }
};

class Figures : public QuestionScreen, public ::testing::WithParamInterface<GraphCase> {};

TEST_P(Figures, NoteAndPicture) {
    const GraphCase& c = GetParam();
    questions[1].graph = c.graph;
    pc.graphics = c.graphics;
    write_file("zolm03.g2", "");
    // The explicit length is needed because the data starts with zero bytes, at which a plain C
    // string would end.
    write_file("zolm22.g2", std::string("\x00\x00\xFF", 3));
    if (c.picture) {
        // Escape does not leave the picture, hence two graph frames; the space bar does. Without a
        // picture these two keys would act on the question itself.
        review_first_question({key::f9, key::escape, key::space});
    } else {
        review_first_question({key::f9});
    }
    EXPECT_EQ(run(), -99);
    const Frame& f = first_question();
    // The note sits on the row after the text: row t + 5 of the screen.
    if (c.note_column != 0) {
        // Both notes are centred on column 39: 33 + 12 / 2 and 27 + 24 / 2.
        EXPECT_EQ(f.text(7, c.note_column, static_cast<int>(std::string(c.note).size())), c.note);
        EXPECT_EQ(f.attribute(7, c.note_column + 2), 13);
    } else {
        EXPECT_EQ(f.row(7).substr(1, 77), std::string(77, ' '));
    }
    if (c.picture) {
        ASSERT_EQ(walk_seen(), "help0 modes starts Q01 graph graph Q01 modes");
        const Frame& picture = frame(4);
        EXPECT_EQ(picture.graphics_row(1).substr(1, 12), " QUESTION #1");
        EXPECT_EQ(picture.graphics_row(23).substr(0, 31), "          <SPACE BAR> CONTINUE ");
        // Coming back from the picture mode must restore the whole text screen, colours included.
        EXPECT_EQ(frame(6).characters, f.characters);
        EXPECT_EQ(frame(6).attributes, f.attributes);
    } else {
        EXPECT_EQ(walk_seen(), "help0 modes starts Q01 Q01 modes");
    }
}

INSTANTIATE_TEST_SUITE_P(
    , Figures,
    ::testing::Values(GraphCase{"None", 0, true, 0, "", false},
                      GraphCase{"Question", 3, true, 33, " <F9> GRAPH ", true},
                      GraphCase{"NoGraphicsMode", 3, false, 27, " (SEE MANUAL for GRAPH) ", false},
                      // Solution figures get no note, yet F9 shows them.
                      GraphCase{"Solution", 22, true, 0, "", true},
                      GraphCase{"SolutionNoGraphicsMode", 22, false, 0, "", false},
                      // Past the picture table there is nothing to show.
                      GraphCase{"BeyondTheTable", 30, true, 0, "", false}),
    CaseName());

TEST_F(QuestionScreen, F1ShowsHelpPageOneUntilTheSpaceBar) {
    // Escape leaves the help page up, which gives the second help1 frame; only then does the space
    // bar return to the question.
    review_first_question({key::f1, key::escape, key::space});
    EXPECT_EQ(run(), -99);
    ASSERT_EQ(walk_seen(), "help0 modes starts Q01 help1 help1 Q01 modes");
    EXPECT_EQ(frame(4).text(2, 5, 14), " HELP PAGE ONE");
    EXPECT_EQ(frame(6).characters, first_question().characters);
    EXPECT_EQ(frame(6).attributes, first_question().attributes);
}

TEST_F(QuestionScreen, AShorterModeNameLeavesNoTraceOfALongerOne) {
    // With the default answers all right, an INCORRECT review would have no question to show.
    answers[0] = wrong_for(1);
    press({key::space, key::f5, key::f1, key::escape});
    press({key::f1, key::f1, key::escape, key::escape});
    EXPECT_EQ(run(), -99);
    ASSERT_EQ(walk_seen(), "help0 modes starts Q01 modes starts Q01 modes");
    EXPECT_EQ(frame(3).text(2, 56, 11), "INCORRECT  ");
    // The blanks matter: writing just ALL over INCORRECT would leave ALLORRECT.
    EXPECT_EQ(frame(6).text(2, 56, 11), "ALL        ");
}

TEST_F(QuestionScreen, TheQuestionWindowGrowsWithTheText) {
    questions[1].text_lines = 17;
    questions[1].graph = 3;
    write_file("zolm03.g2", "");
    review_first_question({});
    EXPECT_EQ(run(), -99);
    const Frame& f = first_question();
    // Seventeen lines from row 5 end on row 21, which puts the note on row 17 + 5 = 22, normally
    // the upper row of the key bar.
    EXPECT_EQ(f.text(21, 2, 19), "more of question 01");
    EXPECT_EQ(f.text(22, 33, 12), " <F9> GRAPH ");
}

TEST_F(QuestionScreen, EscapeClosesTheQuestionWindow) {
    review_first_question({});
    EXPECT_EQ(run(), -99);
    const Frame& options = frame(4);
    // Rows 5 and 6 lie above the option window, whose title is on row 7, so blanks here mean the
    // question was removed and not merely covered.
    EXPECT_EQ(options.text(5, 2, 11), std::string(11, ' '));
    EXPECT_EQ(options.text(6, 2, 40), std::string(40, ' '));
}

}  // namespace
}  // namespace explain_test

}  // namespace zol::explain
