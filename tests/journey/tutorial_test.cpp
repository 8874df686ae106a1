// Tutorial Mode from the menu: a hint, a right and a wrong answer judged at once, the topic
// counts, Esc, and a resumed run to question 60 and the closing summary.

#include <cstdio>
#include <string>

#include "tests/journey/journey_fixture.h"

namespace zol {

namespace {

const char* const summary_names[7] = {"",
                                      " Pre-Algebra           ",
                                      " Elementary Algebra    ",
                                      " Intermediate Algebra  ",
                                      " Coordinate Geometry   ",
                                      " Plane Geometry        ",
                                      " Trigonometry          "};

class TutorialJourney : public Journey {
  protected:
    bool plain(const std::string& line) const {
        return !line.empty() && line.find_first_of("{}@~") == std::string::npos;
    }

    // The choosing stage of question n.
    void choosing(int n) {
        const std::string letters = question(n).header.letter_set == 1
                                        ? "  F      G      H      J      K"
                                        : "  A      B      C      D      E";
        ASSERT_TRUE(terminal().wait_until([&](const TerminalScreen& s) {
            return s.text(1, 2, 14) == "QUESTION:  " + two_digits(n) + " " &&
                   s.text(21, 1, 31) == letters && mark_position(22) >= 0 &&
                   s.text(23, 1, 39) == " <ESC> EXIT :  <F1> HELP :  <F2> HINT :";
        })) << "expected tutorial question "
            << n << ":" << screen().dump();
        const TerminalScreen& s = screen();
        EXPECT_TRUE(s.contains(" ZOL MATH - [Tutorial Mode] "));
        EXPECT_TRUE(s.shows(1, 12, " " + two_digits(n) + " ", 3));
        EXPECT_TRUE(s.shows(1, 55, topic_names[question(n).header.topic_number], 3));
        EXPECT_TRUE(s.shows(2, 13, "Lee Ann", 3));
        if (plain(question(n).text.front())) {
            EXPECT_TRUE(s.shows(5, 2, question(n).text.front(), 3)) << s.dump();
        }
    }

    // The review stage after choosing `code`: the title names both letters, in green when they
    // agree and in red when not, and the correct letter is marked in the question text.
    void judged(int n, int code) {
        const Question& q = question(n);
        const int k = correct(n);
        const int colour = code == k ? 10 : 12;
        const int top = 19 - q.header.solution_lines;
        const std::string title = std::string(" MY CHOICE ") + letter(n, code) +
                                  " : CORRECT CHOICE " + letter(n, k) + " ";
        ASSERT_TRUE(terminal().wait_until([&](const TerminalScreen& s) {
            return s.text(1, 2, 14) == "QUESTION:  " + two_digits(n) + " " &&
                   s.row(top).find(title) != std::string::npos &&
                   s.text(23, 1, 56) == " <ESC> EXIT :  <F1> HELP :  <F5> SOLUTION :  <F8> STATUS";
        })) << "expected the verdict on question "
            << n << ":" << screen().dump();
        const TerminalScreen& s = screen();
        EXPECT_TRUE(s.shows(22, 1, " <SPACE BAR> CONTINUE", 7));
        if (plain(q.solution.front())) {
            EXPECT_TRUE(s.shows(top + 1, 3, q.solution.front(), colour)) << s.dump();
        }
        // A long solution covers the choices; the mark is looked for where it shows.
        const int mark_row = 5 + q.header.key_row;
        if (mark_row < top) {
            EXPECT_TRUE(s.shows(mark_row, 2 + q.header.key_column,
                                std::string(1, letter(n, k)) + " ", 0x70))
                << s.dump();
        }
    }

    // The " SESSION STATUS " summary with the run's counts by topic.
    void summary(const int seen[7], const int right[7], const std::string& banner,
                 const std::string& prompt, int prompt_column) {
        ASSERT_NO_FATAL_FAILURE(see(22, prompt_column, prompt, 7));
        const TerminalScreen& s = screen();
        EXPECT_TRUE(s.row(13).find(" SESSION STATUS ") != std::string::npos) << s.dump();
        EXPECT_TRUE(s.shows(14, 11, "  TOPIC               QUESTIONS SEEN   CORRECT ", 7));
        for (int t = 1; t <= 6; ++t) {
            char line[80];
            std::snprintf(line, sizeof line, " %s     %2d          %2d ", summary_names[t], seen[t],
                          right[t]);
            EXPECT_TRUE(s.shows(14 + t, 11, line, 13)) << "topic " << t << s.dump();
        }
        EXPECT_TRUE(s.shows(21, 28, banner, 7)) << s.dump();
    }
};

TEST_F(TutorialJourney, AHintARightAndAWrongAnswerThenAResumedRunToTheSummary) {
    write_score_file(score_bytes("Lee Ann", 3600, 0, std::string(60, '0')));
    start();
    ASSERT_NO_FATAL_FAILURE(title_screen());
    ASSERT_NO_FATAL_FAILURE(menu(0, "Lee Ann"));
    terminal().keys("d");
    ASSERT_NO_FATAL_FAILURE(help_page(1, 4));

    // Question 1: the hint, then the right letter typed in upper case.
    ASSERT_NO_FATAL_FAILURE(choosing(1));
    EXPECT_EQ(mark_position(22), 0);
    const Question& q1 = question(1);
    const int hint_top = 19 - q1.header.hint_lines;
    terminal().keys("F2");
    ASSERT_TRUE(terminal().wait_until([&](const TerminalScreen& s) {
        return s.row(hint_top).find(" HINT ") != std::string::npos;
    })) << screen().dump();
    if (plain(q1.hint.front())) {
        EXPECT_TRUE(screen().shows(hint_top + 1, 2, q1.hint.front(), 13)) << screen().dump();
    }
    std::string answers(60, '0');
    terminal().type(std::string(1, letter(1, correct(1))));
    answers[0] = static_cast<char>('0' + correct(1));
    ASSERT_NO_FATAL_FAILURE(judged(1, correct(1)));
    EXPECT_EQ(screen().row(hint_top).find(" HINT "), std::string::npos);
    terminal().keys("Space");

    // Question 2: a wrong answer; F5 hides the solution and shows it again.
    ASSERT_NO_FATAL_FAILURE(choosing(2));
    terminal().keys(key(2, wrong(2)));
    answers[1] = static_cast<char>('0' + wrong(2));
    ASSERT_NO_FATAL_FAILURE(judged(2, wrong(2)));
    const int solution_top = 19 - question(2).header.solution_lines;
    terminal().keys("F5");
    ASSERT_TRUE(terminal().wait_until([&](const TerminalScreen& s) {
        return s.row(solution_top).find(" MY CHOICE ") == std::string::npos;
    })) << screen().dump();
    terminal().keys("F5");
    ASSERT_NO_FATAL_FAILURE(judged(2, wrong(2)));
    terminal().keys("Space");

    // Question 3: the counts so far (question 3 is on the screen, so it is seen), then Esc.
    ASSERT_NO_FATAL_FAILURE(choosing(3));
    int seen[7] = {};
    int right[7] = {};
    for (int n = 1; n <= 3; ++n)
        ++seen[question(n).header.topic_number];
    ++right[question(1).header.topic_number];
    terminal().keys("F8");
    ASSERT_NO_FATAL_FAILURE(
        summary(seen, right, std::string(38, ' ').substr(0, 34), "<SPACE BAR> CONTINUE", 26));
    terminal().keys("Escape Space");  // only the space bar closes it
    ASSERT_NO_FATAL_FAILURE(choosing(3));
    terminal().keys("Escape");
    ASSERT_NO_FATAL_FAILURE(menu(5, "Lee Ann"));
    EXPECT_EQ(score_file(), score_bytes("Lee Ann", 3600, 5, answers));

    // The resumed run starts at question 3 with fresh counts and goes on to question 60.
    terminal().keys("d");
    ASSERT_NO_FATAL_FAILURE(help_page(1, 4));
    int seen_now[7] = {};
    int right_now[7] = {};
    for (int n = 3; n <= 60; ++n) {
        ASSERT_NO_FATAL_FAILURE(choosing(n));
        const int code = n == 40 ? wrong(n) : correct(n);
        terminal().keys(key(n, code));
        answers[n - 1] = static_cast<char>('0' + code);
        ++seen_now[question(n).header.topic_number];
        if (code == correct(n))
            ++right_now[question(n).header.topic_number];
        ASSERT_NO_FATAL_FAILURE(judged(n, code));
        terminal().keys("Space");
    }
    ASSERT_NO_FATAL_FAILURE(summary(seen_now, right_now, " LAST QUESTION  ", "<ESC> EXIT", 31));
    // Every answer went to the file as it was given; the last one completed the tutorial.
    EXPECT_EQ(score_file(), score_bytes("Lee Ann", 3600, 8, answers));
    terminal().keys("Space Escape");  // the closing summary waits for Esc alone
    ASSERT_NO_FATAL_FAILURE(menu(8, "Lee Ann"));
    EXPECT_EQ(score_file(), score_bytes("Lee Ann", 3600, 8, answers));
}

}  // namespace

}  // namespace zol
