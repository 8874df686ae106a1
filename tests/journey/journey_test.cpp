// The student's road from the first start: the name entry, the title screen, the menu, the
// timed test in two runs and its review, and the menu's status after each.

#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "tests/journey/journey_fixture.h"

namespace zol {

namespace {

// The seconds on a score file's time lines, or -1 when the two lines differ.
int time_left_of(const std::string& bytes) {
    const std::size_t first = bytes.find("\r\n") + 2;
    const std::string a = bytes.substr(first, 4);
    const std::string b = bytes.substr(first + 6, 4);
    return a == b && bytes.substr(first + 4, 2) == "\r\n" ? std::stoi(a) : -1;
}

// The clock as the question screen shows it, "mm:ss" with the minutes right-aligned.
int clock_seconds(const std::string& shown) {
    return std::stoi(shown.substr(0, 2)) * 60 + std::stoi(shown.substr(3, 2));
}

TEST_F(Journey, FromTheNameEntryThroughTheTimedTestAndItsReview) {
    start();
    ASSERT_NO_FATAL_FAILURE(first_use("Pat Lee"));
    ASSERT_NO_FATAL_FAILURE(title_screen());
    EXPECT_EQ(score_file(), score_bytes("Pat Lee", 3600, 0, std::string(60, '0')));
    ASSERT_NO_FATAL_FAILURE(menu(0, "Pat Lee"));

    // The first run: one right answer, one wrong, one skipped, then Esc on question 4.
    terminal().keys("b");
    ASSERT_NO_FATAL_FAILURE(help_page(1, 4));
    ASSERT_NO_FATAL_FAILURE(test_question(1));
    EXPECT_TRUE(screen().shows(2, 13, "Pat Lee", 3));
    EXPECT_TRUE(screen().shows(2, 49, "TIME:", 7));
    EXPECT_EQ(screen().attribute(2, 56), 12);
    EXPECT_GE(clock_seconds(screen().text(2, 56, 5)), 3590) << screen().dump();
    EXPECT_EQ(mark_position(22), 0);  // nothing stored: the mark starts on SKIP
    std::string answers(60, '0');
    terminal().keys(key(1, correct(1)));
    answers[0] = static_cast<char>('0' + correct(1));
    ASSERT_NO_FATAL_FAILURE(test_question(2));
    terminal().keys(key(2, wrong(2)));
    answers[1] = static_cast<char>('0' + wrong(2));
    ASSERT_NO_FATAL_FAILURE(test_question(3));
    terminal().keys("s");
    answers[2] = '9';
    ASSERT_NO_FATAL_FAILURE(test_question(4));
    terminal().keys("Escape");
    ASSERT_NO_FATAL_FAILURE(menu(1, "Pat Lee"));
    const std::string first_run = score_file();
    const int left_after_first = time_left_of(first_run);
    EXPECT_EQ(first_run, score_bytes("Pat Lee", left_after_first, 1, answers));
    EXPECT_GE(left_after_first, 3500);
    EXPECT_LE(left_after_first, 3600);

    // Resumed at question 4 with the time that was left; F8 on question 20 counts the run so far.
    terminal().keys("b");
    ASSERT_NO_FATAL_FAILURE(help_page(1, 4));
    ASSERT_NO_FATAL_FAILURE(test_question(4));
    const int shown = clock_seconds(screen().text(2, 56, 5));
    EXPECT_LE(shown, left_after_first);
    EXPECT_GE(shown, left_after_first - 5);
    for (int n = 4; n <= 60; ++n) {
        ASSERT_NO_FATAL_FAILURE(test_question(n));
        if (n == 20) {
            terminal().keys("F8");
            ASSERT_NO_FATAL_FAILURE(see(18, 28, "TIME LEFT:", 12));
            EXPECT_TRUE(screen().shows(19, 23, " Questions viewed       19", 13))
                << screen().dump();
            EXPECT_TRUE(screen().shows(20, 23, " Questions answered     18", 13));
            EXPECT_TRUE(screen().shows(21, 23, " Questions skipped       1", 13));
            EXPECT_TRUE(screen().shows(22, 26, "<SPACE BAR> CONTINUE", 7));
            terminal().keys("Escape Space");  // only the space bar closes the status
            ASSERT_NO_FATAL_FAILURE(test_question(20));
        }
        if (n == 30) {
            // The mark moves without storing; Enter confirms where it stands.
            terminal().keys("Right Right");
            ASSERT_TRUE(terminal().wait_until([&](const TerminalScreen&) {
                return mark_position(22) == 2;
            })) << screen().dump();
            terminal().keys("Enter");
            answers[29] = '2';
            continue;
        }
        terminal().keys(key(n, correct(n)));
        answers[n - 1] = static_cast<char>('0' + correct(n));
    }
    ASSERT_NO_FATAL_FAILURE(see(18, 11, "                  TEST COMPLETED  ", 13));
    EXPECT_TRUE(screen().shows(22, 18, "<SPACE BAR> REVIEW TEST :  <ESC> EXIT", 7));

    // The review starts at question 1 with the stored choices marked; F3 there is the first
    // question's banner; a changed answer is stored, and Esc ends the test as completed.
    terminal().keys("Space");
    ASSERT_NO_FATAL_FAILURE(test_question(1));
    EXPECT_EQ(mark_position(22), correct(1));
    terminal().keys("F3");
    ASSERT_NO_FATAL_FAILURE(see(18, 11, "                  FIRST QUESTION  ", 13));
    EXPECT_TRUE(screen().shows(22, 26, "<SPACE BAR> CONTINUE", 7));
    terminal().keys("Space");
    ASSERT_NO_FATAL_FAILURE(test_question(1));
    terminal().keys("Enter");
    ASSERT_NO_FATAL_FAILURE(test_question(2));
    EXPECT_EQ(mark_position(22), wrong(2));
    terminal().keys(key(2, correct(2)));
    answers[1] = static_cast<char>('0' + correct(2));
    ASSERT_NO_FATAL_FAILURE(test_question(3));
    EXPECT_EQ(mark_position(22), 0);
    terminal().keys("Escape");
    ASSERT_NO_FATAL_FAILURE(menu(4, "Pat Lee"));
    const std::string finished = score_file();
    const int left_at_end = time_left_of(finished);
    EXPECT_EQ(finished, score_bytes("Pat Lee", left_at_end, 4, answers));
    EXPECT_LE(left_at_end, left_after_first);
    EXPECT_GT(left_at_end, 0);

    // Esc leaves the menu, and the launcher ends as a normal end.
    terminal().keys("Escape");
    ASSERT_TRUE(terminal().wait_until([&](const TerminalScreen&) {
        return !launcher_status().empty();
    })) << screen().dump();
    EXPECT_EQ(launcher_status(), "0\n");
}

// Esc in the first name entry: a cleared screen and one line that names the command to run.
TEST_F(Journey, ANewStudentWhoEntersNoNameIsToldHowToStartAgain) {
    start();
    ASSERT_NO_FATAL_FAILURE(see(22, 18, "Enter Student Name: ", 7));
    terminal().type("Pa");
    terminal().keys("Escape");
    ASSERT_TRUE(terminal().wait_until([&](const TerminalScreen&) {
        return !launcher_status().empty();
    })) << screen().dump();
    EXPECT_EQ(launcher_status(), "0\n");
    ASSERT_TRUE(terminal().wait_until([&](const TerminalScreen& s) {
        return s.row(0).rfind("No name was entered", 0) == 0;
    })) << screen().dump();
    // The line wraps at the window's edge; nothing else is left on the screen.
    std::string shown;
    for (int r = 0; r < 25; ++r)
        shown += screen().row(r);
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(shown, "No name was entered, so ZOL MATH did not start; run " +
                         (prefix_ / "bin/zolmath").string() + " again to enter your name.")
        << screen().dump();
    EXPECT_FALSE(std::filesystem::exists(home_ / "sm_zol.dat"));
}

// What the shell showed before the suite (scripts/start's log, say) is still there after the
// name entry, after Ctrl-Z and after the suite's end: no program's last screen is left over it.
TEST_F(Journey, TheShellsScreenIsLeftAsItWas) {
    terminal_ = std::make_unique<TerminalSession>(
        "shell", "env -i PATH=/usr/bin:/bin HOME='" + home_.string() +
                     "' TERM=tmux-256color ZOL_GRAPHICS=none ZOL_HOME='" + home_.string() +
                     "' PS1='ready$ ' bash --norc --noprofile -i");
    // The command line may wrap (the install's path is as long as the temporary folder's), so
    // the log's two lines are looked for wherever they follow each other.
    const auto shows_the_log = [](const TerminalScreen& s) {
        for (int r = 0; r + 1 < 25; ++r)
            if (s.row(r).rfind("log line one", 0) == 0 &&
                s.row(r + 1).rfind("log line two", 0) == 0)
                return true;
        return false;
    };
    const auto no_box = [](const TerminalScreen& s) {
        return !s.contains("\u2502") && !s.contains("\u2500") && !s.contains("U P D A T I N G");
    };
    ASSERT_TRUE(terminal().wait_until([](const TerminalScreen& s) { return s.contains("ready$"); }))
        << screen().dump();
    terminal().type("echo log line one; echo log line two; " + (prefix_ / "bin/zolmath").string());
    terminal().keys("Enter");
    ASSERT_NO_FATAL_FAILURE(first_use("Pat Lee"));
    ASSERT_NO_FATAL_FAILURE(see(23, 1, " <SPACE BAR> START", 7));
    terminal().keys("C-z");
    EXPECT_TRUE(terminal().wait_until([&](const TerminalScreen& s) {
        return shows_the_log(s) && s.contains("Stopped") && no_box(s);
    })) << screen().dump();
    terminal().type("fg");
    terminal().keys("Enter");
    ASSERT_NO_FATAL_FAILURE(see(23, 1, " <SPACE BAR> START", 7));
    terminal().keys("Escape");
    EXPECT_TRUE(terminal().wait_until([&](const TerminalScreen& s) {
        int fg = 0;
        while (fg < 25 && s.row(fg).rfind("ready$ fg", 0) != 0)
            ++fg;
        bool prompt_again = false;
        for (int r = fg + 1; r < 25; ++r)
            prompt_again = prompt_again || s.row(r).rfind("ready$", 0) == 0;
        return shows_the_log(s) && prompt_again && no_box(s) && !s.contains("SPACE BAR");
    })) << screen().dump();
}

// A program started from the menu that stops on a fatal error keeps its reason on the screen
// until the student has read it and pressed a key; then the menu comes back.
TEST_F(Journey, AProgramThatFailsLeavesItsErrorOnTheScreenUntilAKey) {
    write_score_file(score_bytes("Pat Lee", 3600, 0, std::string(60, '0')));
    start();
    ASSERT_NO_FATAL_FAILURE(title_screen());
    ASSERT_NO_FATAL_FAILURE(menu(0, "Pat Lee"));
    std::filesystem::remove(home_ / "zol_mt.hlp");
    terminal().keys("d");
    const std::string error = "ERROR : can't open file HELP_FILE";
    ASSERT_NO_FATAL_FAILURE(see_anywhere(error));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_TRUE(terminal().screen().contains(error)) << terminal().last().dump();
    terminal().keys("Space");
    ASSERT_NO_FATAL_FAILURE(menu(0, "Pat Lee"));
}

// A program that dies on a signal or refuses the folder says why in a line of its own before
// the menu could paint over it: that line, too, stays until a key.
struct Ending {
    const char* name;
    const char* line;
    const char* how;
    friend void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }
};

class ProgramEnding : public Journey, public ::testing::WithParamInterface<Ending> {};

TEST_P(ProgramEnding, LeavesItsLastLineUntilAKey) {
    const Ending& e = GetParam();
    write_score_file(score_bytes("Pat Lee", 3600, 0, std::string(60, '0')));
    start();
    ASSERT_NO_FATAL_FAILURE(title_screen());
    ASSERT_NO_FATAL_FAILURE(menu(0, "Pat Lee"));
    // In place of the link the launcher made: a program that ends this way.
    const std::filesystem::path program = home_ / "zl2_mt";
    std::filesystem::remove(program);
    write_file(program.string(),
               std::string("#!/bin/sh\necho '") + e.line + "' >&2\n" + e.how + "\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    terminal().keys("d");
    const std::string first_row = std::string(e.line).substr(0, 60);  // a long line wraps
    ASSERT_NO_FATAL_FAILURE(see_anywhere(first_row));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_TRUE(terminal().screen().contains(first_row)) << terminal().last().dump();
    terminal().keys("Space");
    ASSERT_NO_FATAL_FAILURE(menu(0, "Pat Lee"));
}

INSTANTIATE_TEST_SUITE_P(
    , ProgramEnding,
    ::testing::Values(
        Ending{"DeadOnASignal", "zolmath: the program stopped on an internal fault (SIGSEGV)",
               "kill -SEGV $$"},
        Ending{"RefusedTheFolder",
               "ZOL MATH is already running in this folder; go back to that window, or end it "
               "there first.",
               "exit 4"}),
    [](const ::testing::TestParamInfo<Ending>& ending) { return std::string(ending.param.name); });

}  // namespace

}  // namespace zol
