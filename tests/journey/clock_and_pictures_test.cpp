// The clock and the pictures, which the other journeys leave aside: a test whose time runs out
// while a question waits, and the logo and a figure drawn in braille on a terminal without
// picture protocols.

#include <chrono>
#include <string>

#include "tests/journey/journey_fixture.h"

namespace zol {

namespace {

TEST_F(Journey, TheTimeRunsOutWhileAQuestionWaits) {
    const std::string answers = "1234512345" + std::string(50, '0');
    write_score_file(score_bytes("Ray", 3, 1, answers));
    start();
    ASSERT_NO_FATAL_FAILURE(title_screen());
    ASSERT_NO_FATAL_FAILURE(menu(1, "Ray"));
    terminal().keys("b");
    ASSERT_NO_FATAL_FAILURE(help_page(1, 4));
    ASSERT_NO_FATAL_FAILURE(test_question(11));
    // The clock starts with the first question, so it shows the three seconds, or a little
    // less by the time the screen is read.
    const std::string clock = screen().text(2, 56, 5);
    EXPECT_TRUE(clock == " 0:03" || clock == " 0:02" || clock == " 0:01") << screen().dump();

    ASSERT_NO_FATAL_FAILURE(see(18, 11, "                   TIME EXPIRED   ", 13));
    EXPECT_TRUE(screen().shows(22, 26, "<SPACE BAR> CONTINUE", 7));
    // Written before the banner with the time of the last look at the clock, normally 0 (1 only
    // when a busy machine skipped the last second): the answers as they were, the test over.
    const std::string expired = score_file();
    EXPECT_TRUE(expired == score_bytes("Ray", 0, 4, answers) ||
                expired == score_bytes("Ray", 1, 4, answers))
        << expired;
    terminal().keys("Escape Space");  // Esc does not close the banner; the space bar does
    ASSERT_NO_FATAL_FAILURE(menu(4, "Ray"));
    EXPECT_EQ(score_file(), expired);
}

TEST_F(Journey, TheLogoAndAFigureShowInBraille) {
    // The test resumes at the first question that has a figure.
    int figure = 0;
    for (int n = 1; n <= 60 && figure == 0; ++n) {
        const int g = question(n).header.graph_number;
        if (g >= 1 && g <= 10)
            figure = n;
    }
    ASSERT_GT(figure, 0) << "no question of the banks has a figure";
    const std::string answers = std::string(figure - 1, '9') + std::string(61 - figure, '0');
    write_score_file(score_bytes("Ray", 1800, 1, answers));
    start("symbols");

    // The logo stands five to six seconds before the title screen.
    ASSERT_TRUE(terminal().wait_until(
        [](const TerminalScreen& s) { return s.picture_cells() > 400; }, std::chrono::seconds(30)))
        << screen().dump();
    const auto logo_seen = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(see(23, 1, " <SPACE BAR> START", 7));
    const auto logo_time = std::chrono::steady_clock::now() - logo_seen;
    EXPECT_GE(logo_time, std::chrono::seconds(4));
    EXPECT_LE(logo_time, std::chrono::seconds(8));
    EXPECT_EQ(screen().picture_cells(), 0) << screen().dump();
    ASSERT_NO_FATAL_FAILURE(title_screen());
    ASSERT_NO_FATAL_FAILURE(menu(1, "Ray"));

    terminal().keys("b");
    ASSERT_NO_FATAL_FAILURE(help_page(1, 4));
    ASSERT_NO_FATAL_FAILURE(test_question(figure));
    const TerminalScreen question_screen = screen();
    terminal().keys("F9");
    const std::string caption = "QUESTION #" + std::to_string(figure);
    ASSERT_TRUE(terminal().wait_until([&](const TerminalScreen& s) {
        return s.picture_cells() > 100 && s.contains(caption) && s.contains("<SPACE BAR> CONTINUE");
    })) << screen().dump();

    // The space bar brings the question back as it was, and the test goes on.
    terminal().keys("Space");
    ASSERT_NO_FATAL_FAILURE(test_question(figure));
    EXPECT_EQ(screen().picture_cells(), 0);
    for (int r = 3; r < 25; ++r)
        EXPECT_EQ(screen().row(r), question_screen.row(r)) << "row " << r;
    terminal().keys("Escape");
    ASSERT_NO_FATAL_FAILURE(menu(1, "Ray"));
    EXPECT_EQ(score_file().substr(score_file().size() - 60), answers);
}

}  // namespace

}  // namespace zol
