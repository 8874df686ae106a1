// After a finished test: Explanation Mode in its three review modes, Score & Analysis with the
// report printed to a file, and the name entry that clears the score file; each from the menu.

#include <cmath>
#include <cstdio>
#include <string>

#include "tests/journey/journey_fixture.h"

namespace zol {

namespace {

// A finished test in which every third question is right, the next wrong, the next skipped.
class ReviewJourney : public Journey {
  protected:
    // gtest's fatal failures and skips return only from the function that raised them, so the base
    // SetUp may come back without a usable fixture. The check stops the rest from running on it.
    void SetUp() override {
        Journey::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (int n = 1; n <= 60; ++n) {
            // The remainder picks the outcome: question 1 gets its correct choice, question 2 a
            // wrong one, question 3 the code 9, and so on up to 60. That makes 20 of each kind.
            // Since 9 lies outside the choices 1 to 5, explained() expects " skipped" for it.
            const int code = n % 3 == 1 ? correct(n) : n % 3 == 2 ? wrong(n) : 9;
            answers += static_cast<char>('0' + code);
        }
        // The 4 here is the same state that the tests then expect from menu(4, ...). The bytes are
        // kept so that a test can compare the whole file later.
        scores = score_bytes("Kim Ortiz", 1234, 4, answers);
        write_score_file(scores);
    }
    // Undoes the digit encoding from SetUp. Questions count from 1 and the string from 0, so n
    // must be 1 to 60.
    int code(int n) const { return answers[n - 1] - '0'; }

    // A question of the review with the student's choice and the correct one.
    void explained(int n, const std::string& mode) {
        const int k = correct(n);
        // Both choice windows share one colour: 10 for a right answer, 12 for a wrong or a skipped
        // one.
        const int colour = code(n) == k ? 10 : 12;
        const std::string mine = code(n) >= 1 && code(n) <= 5
                                     ? std::string("    ") + letter(n, code(n)) + " "
                                     : " skipped";
        const std::string right = std::string("    ") + letter(n, k) + " ";
        // Number, mode and both windows must fit in the same settled screen, so a question still
        // showing from the key before cannot pass. The 14 cells are the label with its two blanks
        // (11), two digits and a blank. They are compared as text alone because the label and the
        // number differ in colour.
        ASSERT_TRUE(terminal().wait_until([&](const TerminalScreen& s) {
            return s.text(1, 2, 14) == "QUESTION:  " + two_digits(n) + " " &&
                   s.shows(2, 56, mode, 3) && s.shows(19, 24, mine, colour) &&
                   s.shows(19, 43, right, colour);
        })) << "expected question "
            << n << " in mode " << mode << ":" << screen().dump();
        const TerminalScreen& s = screen();
        // The number's colour begins one cell before its digits: the label starts at column 2 and
        // the digits at 13, but colour 3 already holds at column 12.
        EXPECT_TRUE(s.shows(1, 12, " " + two_digits(n) + " ", 3));
        EXPECT_TRUE(s.shows(2, 49, "MODE: ", 7));
        EXPECT_TRUE(s.shows(2, 13, "Kim Ortiz", 3));
        EXPECT_TRUE(s.shows(1, 55, topic_names[question(n).header.topic_number], 3));
        EXPECT_TRUE(s.row(18).find(" my choice ") != std::string::npos) << s.dump();
        EXPECT_TRUE(s.row(18).find(" correct choice ") != std::string::npos);
        // The correct letter stands out in the question's own list of choices.
        const int r = 5 + question(n).header.key_row;
        // The header counts the key's place from the question's own corner, which lies at row 5,
        // column 2 of the screen. Attribute 0x70 below means colour 0 on background 7.
        const int c = 2 + question(n).header.key_column;
        if (r < 18) {  // below that the choice windows would cover it
            EXPECT_TRUE(s.shows(r, c, std::string(1, letter(n, k)) + " ", 0x70)) << s.dump();
        }
        EXPECT_TRUE(s.shows(22, 1, " <SPACE BAR> CONTINUE", 7));
        EXPECT_TRUE(
            s.shows(23, 1, " <ESC> OPTIONS :  <F1> HELP :  <F3> PREVIOUS :  <F5> SOLUTION", 7));
    }

    // Option step 1 and 2 of the review: the mode key, then where to start.
    void choose_review(const std::string& mode_key, const std::string& start_key) {
        // The mode key may go out only once step 1 is on the screen. Waiting here also proves that
        // the Escape before it has left the question under review.
        ASSERT_NO_FATAL_FAILURE(see(9, 15, "   <F1> to Examine ALL Answers      ", 7));
        EXPECT_TRUE(screen().shows(12, 15, "   <F3> to Examine CORRECT Answers  ", 7));
        EXPECT_TRUE(screen().shows(15, 15, "   <F5> to Examine INCORRECT Answers", 7));
        EXPECT_TRUE(screen().shows(22, 15, "                 <ESC> EXIT", 7));
        EXPECT_TRUE(screen().contains(" OPTION SELECTION "));
        terminal().keys(mode_key);
        // Step 2 uses the same rows as step 1, so the wait looks for its different wording.
        // Without it the start key could arrive while the mode is still being asked for, where F1,
        // F3 and F5 have another meaning.
        ASSERT_NO_FATAL_FAILURE(see(9, 15, "   <F1>  Start from beginning", 7));
        EXPECT_TRUE(screen().shows(12, 15, "   <F3>  Start at Question 16", 7));
        EXPECT_TRUE(screen().shows(15, 15, "   <F5>  Start at Question 31", 7));
        EXPECT_TRUE(screen().shows(18, 15, "   <F7>  Start at Question 46", 7));
        terminal().keys(start_key);
    }

    // One digit for each of the 60 questions, in question order.
    std::string answers;
    // The score file exactly as SetUp wrote it, the yardstick for "nothing was written".
    std::string scores;
};

// Goes through the review four times without leaving the program. Escape on a question leads back
// to option step 1, where choose_review() starts again, and Escape there leads to the menu. The
// expected numbers follow from the pattern of SetUp: n % 3 is 1 for right, 2 for wrong and 0 for
// skipped.
TEST_F(ReviewJourney, ExplanationModeReviewsAllThenTheCorrectThenTheIncorrectAnswers) {
    start();
    ASSERT_NO_FATAL_FAILURE(title_screen());
    ASSERT_NO_FATAL_FAILURE(menu(4, "Kim Ortiz"));
    terminal().keys("c");
    ASSERT_NO_FATAL_FAILURE(help_page(1, 4));

    // ALL from the beginning: a right answer in green, a wrong one in red with its solution,
    // a skipped one.
    ASSERT_NO_FATAL_FAILURE(choose_review("F1", "F1"));
    ASSERT_NO_FATAL_FAILURE(explained(1, "ALL "));
    terminal().keys("Space");
    ASSERT_NO_FATAL_FAILURE(explained(2, "ALL "));
    const Question& q2 = question(2);
    // The solution window grows upwards, so its title row depends on its length: with 6 lines the
    // title stands on row 13 and the first line on row 14.
    const int top = 19 - q2.header.solution_lines;
    terminal().keys("F5");
    ASSERT_TRUE(terminal().wait_until([&](const TerminalScreen& s) {
        return s.row(top).find(" SOLUTION ") != std::string::npos;
    })) << screen().dump();
    const std::string& first = q2.solution.front();
    // The stored line is compared with the screen only if it has none of these four characters.
    // Otherwise the window's title is the only check on it.
    if (first.find_first_of("{}@~") == std::string::npos) {
        EXPECT_TRUE(screen().shows(top + 1, 2, first, 12)) << screen().dump();
    }
    // F5 is a toggle. The title must be gone before the walk goes on.
    terminal().keys("F5");
    ASSERT_TRUE(terminal().wait_until([&](const TerminalScreen& s) {
        return s.row(top).find(" SOLUTION ") == std::string::npos;
    })) << screen().dump();
    terminal().keys("Space");
    ASSERT_NO_FATAL_FAILURE(explained(3, "ALL "));
    terminal().keys("Escape");

    // CORRECT from question 16, which is right: the walk shows only the right answers.
    ASSERT_NO_FATAL_FAILURE(choose_review("F3", "F3"));
    // 16 % 3 is 1, so the start itself is shown. Space then passes over 17 (wrong) and 18
    // (skipped) to 19.
    ASSERT_NO_FATAL_FAILURE(explained(16, "CORRECT "));
    terminal().keys("Space");
    ASSERT_NO_FATAL_FAILURE(explained(19, "CORRECT "));
    terminal().keys("Escape");

    // INCORRECT from question 46, which is right and so passed over; F3 walks back.
    ASSERT_NO_FATAL_FAILURE(choose_review("F5", "F7"));
    // 46 % 3 is 1, so the first one shown is 47, which is wrong. The skipped 48 counts as
    // incorrect too and comes next.
    ASSERT_NO_FATAL_FAILURE(explained(47, "INCORRECT "));
    terminal().keys("Space");
    ASSERT_NO_FATAL_FAILURE(explained(48, "INCORRECT "));
    terminal().keys("F3");
    ASSERT_NO_FATAL_FAILURE(explained(47, "INCORRECT "));
    terminal().keys("Escape");

    // ALL again: the shorter name leaves nothing of the longer one behind.
    ASSERT_NO_FATAL_FAILURE(choose_review("F1", "F7"));
    ASSERT_NO_FATAL_FAILURE(explained(46, "ALL "));
    // "INCORRECT " fills ten cells and "ALL " only four, so the other six must have been blanked.
    // explained() alone would not notice leftovers there.
    EXPECT_EQ(screen().text(2, 56, 10), "ALL       ");
    terminal().keys("Escape");
    ASSERT_NO_FATAL_FAILURE(see(9, 15, "   <F1> to Examine ALL Answers      ", 7));
    terminal().keys("Escape");
    ASSERT_NO_FATAL_FAILURE(menu(4, "Kim Ortiz"));
    EXPECT_EQ(score_file(), scores);  // the review writes nothing
}

// A percentage as the report shows it: single precision, one decimal, halves rounded up.
std::string percent(int correct_count, int questions, const char* width) {
    // Questions must be above zero. The division stays in float so that the result carries the
    // same rounding as the report's single precision.
    float p = static_cast<float>(correct_count) / static_cast<float>(questions);
    p = p * 100.0f;
    // Rounds by hand because printf may take a half down: 1 of 16 is 6.25 percent, which gives 63
    // tenths and so 6.3, where "%.1f" on 6.25 itself can print 6.2. For 20 of 60 the tenths are
    // 333, so 33.3.
    const long tenths = static_cast<long>(std::floor(static_cast<double>(p) * 10.0 + 0.5));
    char text[16];
    std::snprintf(text, sizeof text, width, static_cast<double>(tenths) / 10.0);
    return text;
}

// Counts the expected figures from the questions themselves, checks them on the screen, then on
// paper, and last sees the name entry wipe them. The order matters: the report needs the answers
// that the name entry clears.
TEST_F(ReviewJourney, ScoreAndAnalysisPrintsTheReportThenTheNameEntryClearsTheScoreFile) {
    // Topics are numbered 1 to 6 and index the arrays directly, so element 0 stays unused.
    int topic_questions[7] = {};
    int topic_correct[7] = {};
    int total = 0;
    for (int n = 1; n <= 60; ++n) {
        const int t = question(n).header.topic_number;
        // These two must be fatal, since t is used as an index straight after.
        ASSERT_GE(t, 1);
        ASSERT_LE(t, 6);
        ++topic_questions[t];
        if (code(n) == correct(n)) {
            ++topic_correct[t];
            ++total;
        }
    }
    // The right answers are 1, 4, 7 up to 58, which makes 20. A different total would mean that a
    // wrong or skipped code had matched a correct choice, and the literal figures below would not
    // hold.
    ASSERT_EQ(total, 20);
    const char* const group_labels[3] = {" Pre-Algebra & Elementary Algebra          ",
                                         " Intermediate Algebra & Coordinate Geometry",
                                         " Plane Geometry & Trigonometry             "};
    const char* const topic_labels[6] = {" Pre-Algebra                               ",
                                         " Elementary Algebra                        ",
                                         " Intermediate Algebra                      ",
                                         " Coordinate Geometry                       ",
                                         " Plane Geometry                            ",
                                         " Trigonometry                              "};
    // Builds a row for either medium; the format alone decides the gaps and the line end. The
    // percentage arrives as text already padded to five characters, such as " 33.3".
    auto row = [&](const char* format, const char* label, int q, int c) {
        char text[128];
        std::snprintf(text, sizeof text, format, label, q, c, percent(c, q, "%5.1f").c_str());
        return std::string(text);
    };
    const char* const screen_row = " %s       %2d        %2d      %s     ";
    const char* const printed_row = " %s        %2d        %2d     %s\n";

    start();
    ASSERT_NO_FATAL_FAILURE(title_screen());
    ASSERT_NO_FATAL_FAILURE(menu(4, "Kim Ortiz"));
    terminal().keys("e");
    ASSERT_NO_FATAL_FAILURE(help_page(1, 1));
    ASSERT_NO_FATAL_FAILURE(see(23, 1, "<ESC> EXIT :  <F9> PRINT  ", 7));
    const TerminalScreen& s = screen();
    EXPECT_TRUE(s.contains(" ZOL MATH - [Score & Analysis] "));
    EXPECT_TRUE(s.shows(1, 2, "STUDENT: ", 7));
    EXPECT_TRUE(s.shows(1, 12, "Kim Ortiz", 3));
    EXPECT_TRUE(s.shows(3, 12, "Total Questions     = ", 7));
    EXPECT_TRUE(s.shows(3, 36, "60", 3));
    EXPECT_TRUE(s.shows(4, 12, "Questions Correct   = ", 7));
    EXPECT_TRUE(s.shows(4, 36, "20", 3));
    // Skipped questions count as incorrect here: 60 less 20.
    EXPECT_TRUE(s.shows(5, 36, "40", 3));
    EXPECT_TRUE(s.shows(6, 12, "Percent Correct     = ", 7));
    EXPECT_TRUE(s.shows(6, 36, "33.3", 3)) << s.dump();
    // The headings and rows are 79 characters: the window shows their first 77.
    EXPECT_TRUE(s.shows(8, 1,
                        std::string("     TOPIC                                     QUESTIONS   "
                                    "CORRECT   PERCENT  ")
                            .substr(0, 77),
                        7));
    EXPECT_TRUE(s.shows(13, 1,
                        std::string("     ITEM                                      QUESTIONS   "
                                    "CORRECT   PERCENT  ")
                            .substr(0, 77),
                        7));
    // The printed rows are gathered in the loops that check the screen, so both come from the same
    // counts.
    std::string groups_printed;
    std::string topics_printed;
    for (int g = 0; g < 3; ++g) {
        // Each group joins two neighbouring topics: g = 0 takes 1 and 2, g = 1 takes 3 and 4, g =
        // 2 takes 5 and 6.
        const int q = topic_questions[2 * g + 1] + topic_questions[2 * g + 2];
        const int c = topic_correct[2 * g + 1] + topic_correct[2 * g + 2];
        EXPECT_TRUE(s.shows(9 + g, 1, row(screen_row, group_labels[g], q, c).substr(0, 77), 3))
            << "group " << g + 1 << s.dump();
        groups_printed += row(printed_row, group_labels[g], q, c);
    }
    for (int t = 1; t <= 6; ++t) {
        const int q = topic_questions[t];
        const int c = topic_correct[t];
        EXPECT_TRUE(s.shows(13 + t, 1, row(screen_row, topic_labels[t - 1], q, c).substr(0, 77), 3))
            << "topic " << t << s.dump();
        topics_printed += row(printed_row, topic_labels[t - 1], q, c);
    }

    // F9 prints the report to the printer file and comes back to the same screen.
    const TerminalScreen report = screen();
    terminal().keys("F9");
    // Both parts are needed: the screen alone would match before F9 had any effect, and the file
    // alone says nothing about the return. dump() compares text, not colours.
    ASSERT_TRUE(terminal().wait_until([&](const TerminalScreen& now) {
        return !printed().empty() && now.dump() == report.dump();
    })) << screen().dump();
    const std::string expected =
        "      ZOL MATH - [Score & Analysis]\n\n"
        "STUDENT: Kim Ortiz\n\n\n"
        "   Total Questions      = 60\n"
        "   Questions Correct    = 20\n"
        "   Questions Incorrect  = 40\n"
        "   Percent Correct      = 33.3\n"
        "\n"
        "     TOPIC                                      QUESTIONS   CORRECT  PERCENT\n" +
        groups_printed +
        "\n"
        "     ITEM                                       QUESTIONS   CORRECT  PERCENT\n" +
        topics_printed + "\n";
    EXPECT_EQ(printed(), expected);
    terminal().keys("Escape");
    ASSERT_NO_FATAL_FAILURE(menu(4, "Kim Ortiz"));
    EXPECT_EQ(score_file(), scores);

    // The name entry clears the answers and the time; the menu offers a fresh start.
    terminal().keys("f");
    ASSERT_NO_FATAL_FAILURE(setup_run("Kim O"));
    ASSERT_NO_FATAL_FAILURE(menu(0, "Kim O"));
    // Time, state and all sixty answers must be back at their starting values, as for a new
    // student.
    EXPECT_EQ(score_file(), score_bytes("Kim O", 3600, 0, std::string(60, '0')));
    terminal().keys("Escape");
    // The status is empty until the launcher has ended, so its value can be compared only after
    // this wait.
    ASSERT_TRUE(
        terminal().wait_until([&](const TerminalScreen&) { return !launcher_status().empty(); }));
    EXPECT_EQ(launcher_status(), "0\n");
}

}  // namespace

}  // namespace zol
