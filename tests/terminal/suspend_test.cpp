// Suspend and interrupt as a shell user meets them: Ctrl-Z in a bash with job control, `fg`,
// and Ctrl-C, in real terminals (tmux, pseudo-terminals).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/robustness/pty_session.h"
#include "tests/robustness/suite_folder.h"
#include "tests/terminal/tmux_pane.h"

namespace zol {

namespace {

namespace fs = std::filesystem;

// A bash with job control in the pane, started in `folder`, nothing of the user's own set up.
Tmux::Command shell_in(const fs::path& folder) {
    return {"cd " + folder.string() +
            " && env -i PATH=/usr/bin:/bin HOME=/tmp TERM=tmux-256color ZOL_GRAPHICS=symbols "
            "PS1=ready\\$\\  bash --norc --noprofile -i"};
}

// Waits until the screen has stood still for a moment and holds `text`; the screen then.
std::string settled_with(Tmux& tmux, const std::string& text) {
    std::string previous;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::string now = tmux.screen(true);
        if (now == previous && tmux.screen(false).find(text) != std::string::npos)
            return now;
        previous = now;
    }
    return "(never settled with \"" + text + "\")\n" + previous;
}

// From the shell's prompt through the menu's title screen to Test Mode's instructions, started
// from the menu (option B); the instructions as they stand.
std::string test_mode_from_the_menu(Tmux& tmux) {
    EXPECT_TRUE(tmux.wait_for("ready$")) << tmux.screen(false);
    tmux.keys(std::string("'ZOL_GRAPHICS=none ") + MENU + "' Enter");
    EXPECT_TRUE(tmux.wait_for("<SPACE BAR>")) << tmux.screen(false);
    tmux.keys("Space");
    EXPECT_TRUE(tmux.wait_for("ZOL MATH MENU")) << tmux.screen(false);
    tmux.keys("b");
    return settled_with(tmux, "ZOL MATH  -  TEST MODE");
}

// Ctrl-Z gives the terminal to the shell and stops the program; `fg` brings back every cell it
// showed, in text mode and over a picture.
TEST(Suspend, CtrlZStopsTheProgramAndFgShowsItsWholeScreen) {
    suite::TemporaryFolder folder{"zol-suspend"};
    suite::write_bytes(folder.path() / "zolm01.g2", "");  // an empty picture, its captions only
    Tmux tmux(shell_in(folder.path()));
    ASSERT_TRUE(tmux.wait_for("ready$")) << tmux.screen(false);
    tmux.keys(std::string(ZOL_TERMINAL_PROBE) + " Enter");
    ASSERT_TRUE(tmux.wait_for("press keys")) << tmux.screen(false);
    tmux.keys("F1");
    for (const char* shown : {"KEY 3B00", "QUESTION #8"}) {
        SCOPED_TRACE(shown);
        const std::string before = settled_with(tmux, shown);
        tmux.keys("C-z");
        ASSERT_TRUE(tmux.wait_for("Stopped")) << tmux.screen(false);
        EXPECT_EQ(tmux.query("#{alternate_on}"), "0\n");
        tmux.keys("clear Enter");  // the shell's screen, so nothing of the program's stays
        tmux.keys("fg Enter");
        EXPECT_EQ(settled_with(tmux, shown), before);
        tmux.keys("g");  // the picture for the second round
    }
}

// While the menu's child runs, Ctrl-Z and `fg` are the child's alone: the menu stops and goes on
// with it but never draws over it.
TEST(Suspend, OnlyTheMenusChildAnswersCtrlZ) {
    suite::TemporaryFolder folder{"zol-suspend-menu"};
    suite::fill_folder(folder.path());
    suite::write_bytes(folder.path() / "sm_zol.dat", suite::fresh_score_bytes());
    fs::create_symlink(ZL2_M, folder.path() / "zl2_m");
    Tmux tmux(shell_in(folder.path()));
    const std::string instructions = test_mode_from_the_menu(tmux);
    ASSERT_FALSE(testing::Test::HasFailure());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        tmux.keys("C-z");
        ASSERT_TRUE(tmux.wait_for("Stopped")) << tmux.screen(false);
        tmux.keys("clear Enter");
        tmux.keys("fg Enter");
        EXPECT_EQ(settled_with(tmux, "ZOL MATH  -  TEST MODE"), instructions);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(tmux.screen(false).find("ZOL MATH MENU"), std::string::npos)
            << tmux.screen(false);
    }
    tmux.keys("Space");  // the keys are the child's too
    EXPECT_TRUE(tmux.wait_for("QUESTION:  01")) << tmux.screen(false);
}

// Ctrl-C at the menu after a child ended leaves the shell's screen without the child's last frame:
// neither a screen it left by Esc nor the fatal-error lines the menu held until a key.
TEST(Suspend, TheMenusEndLeavesNoChildsScreenBehind) {
    struct Case {
        const char* name;
        bool without_bank;  // Test Mode then ends through its fatal error at the first question
        const char* child_text;
    };
    for (const Case& c : {Case{"esc", false, "QUESTION:  01"}, Case{"fatal", true, "READ_FILE"}}) {
        SCOPED_TRACE(c.name);
        suite::TemporaryFolder folder{"zol-menu-end"};
        suite::fill_folder(folder.path());
        if (c.without_bank) {
            for (const char* bank : suite::bank_names)
                fs::remove(folder.path() / bank);
        }
        fs::create_symlink(ZL2_M, folder.path() / "zl2_m");
        Tmux tmux(shell_in(folder.path()));
        test_mode_from_the_menu(tmux);
        ASSERT_FALSE(testing::Test::HasFailure());
        tmux.keys("Space");
        ASSERT_TRUE(tmux.wait_for(c.child_text)) << tmux.screen(false);
        // Esc ends the run; after the fatal error, the key that says it was read.
        tmux.keys(c.without_bank ? "x" : "Escape");
        settled_with(tmux, "ZOL MATH MENU");
        tmux.keys("C-c");
        settled_with(tmux, "ready$");
        EXPECT_EQ(tmux.query("#{alternate_on}"), "0\n");
        const std::string after = tmux.screen(false);
        EXPECT_EQ(after.find(c.child_text), std::string::npos) << after;
    }
}

// A score file without its two time lines, which may differ by a second between two runs.
std::string without_times(const std::string& file) {
    const std::size_t first_time = file.find("\r\n") + 2;
    const std::size_t after_times = file.find("\r\n", file.find("\r\n", first_time) + 2);
    return file.substr(0, first_time) + file.substr(after_times);
}

// Ctrl-C ends Test Mode and Tutorial Mode as a closed terminal does: the run is saved just as a
// hang-up saves it, and the program ends by itself.
TEST(Suspend, CtrlCEndsARunAsAHangUpDoes) {
    struct Program {
        const char* name;
        const char* path;
    };
    for (const Program& p : {Program{"zl2_m", ZL2_M}, Program{"zl2_mt", ZL2_MT}}) {
        SCOPED_TRACE(p.name);
        std::string saved[2];
        int status[2] = {};
        for (int by_key = 0; by_key < 2; ++by_key) {
            suite::TemporaryFolder folder{"zol-interrupt"};
            suite::fill_folder(folder.path());
            suite::write_bytes(folder.path() / "sm_zol.dat", suite::fresh_score_bytes());
            PtySession session(folder.path(), p.path);
            session.wait_quiet(100, 5000);
            session.send(" ");  // the instructions: the run begins
            session.wait_quiet(100, 3000);
            session.send("a");
            session.wait_quiet(100, 3000);
            if (by_key == 1)
                session.send("\x03");
            else
                session.kill(SIGHUP);
            status[by_key] = session.wait_exit(5000);
            saved[by_key] = without_times(suite::read_bytes(folder.path() / "sm_zol.dat"));
        }
        ASSERT_NE(status[1], -1) << "Ctrl-C did not end the program";
        EXPECT_TRUE(WIFEXITED(status[1]));
        EXPECT_EQ(status[1], status[0]);
        EXPECT_EQ(saved[1], saved[0]);
        EXPECT_NE(saved[1], without_times(suite::fresh_score_bytes()));  // the run was saved
    }
}

// A notice put up before slow work (a bank file, the printer) reaches the terminal while it
// stands, though no key is waited for in between; so does the name entry's notice that only
// flashes before the name field.
TEST(Suspend, NoticesStandWhileTheWorkGoesOn) {
    struct Case {
        const char* path;
        std::vector<std::string> keys;
        const char* notice;
    };
    const std::string f1 = "\x1bOP", f3 = "\x1bOR", f9 = "\x1b[20~";
    for (const Case& c :
         {Case{ZL2_MX, {" ", f3, f1}, "S E A R C H I N G"}, Case{ZOL_MS, {f9}, "P R I N T I N G"},
          Case{ZM_SET, {"y"}, "C L E A R I N G"}}) {
        SCOPED_TRACE(c.notice);
        suite::TemporaryFolder folder{"zol-notice"};
        suite::fill_folder(folder.path());
        suite::write_bytes(folder.path() / "sm_zol.dat", suite::fresh_score_bytes());
        PtySession session(folder.path(), c.path,
                           {"ZOL_PRINTER=" + (folder.path() / "printed").string()});
        session.wait_quiet(100, 5000);
        for (const std::string& key : c.keys) {
            session.send(key);
            session.mark();
            session.wait_quiet(100, 3000);
        }
        EXPECT_NE(session.output().find(c.notice), std::string::npos);
    }
}

}  // namespace

}  // namespace zol
