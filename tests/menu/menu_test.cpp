/*
 * Runs the whole menu program against a headless display with a script of keys, then judges it by
 * its exit status, the screen it leaves and the log its started programs write. The fixture
 * supplies the files in the current directory, and start_afresh puts back the score file, display
 * and log between cases. A script either ends the program with Escape or simply runs out, and the
 * InputExhausted that follows freezes the screen at that wait for inspection. The exit statuses
 * tell the endings apart: -88 is Escape on the title screen, -99 is Escape in the menu and 99 is
 * an error. Small subclasses of the backend step in while the menu waits or draws.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/score_file.h"
#include "menu/menu_run.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/picture.h"
#include "support/program.h"
#include "tests/common/scratch_folder.h"

namespace zol::menu {

namespace {

namespace fs = std::filesystem;
namespace key = vpc::key;

// In menu order: index 0 is option A and index 5 is option F.
const char* const program_stems[6] = {"intro", "zl2_m", "zl2_mx", "zl2_mt", "zol_ms", "zm_set"};

// The mode status is the fourth line, and it decides which options the menu offers. The sixty
// digits at the end have no line end after them.
std::string score_file_of(int status, const std::string& name = "Ann Lee") {
    return name + "\r\n3600\r\n3600\r\n" + std::to_string(status) + "\r\n99\r\n" +
           std::string(60, '0');
}

std::string blank_row() {
    return std::string(80, ' ');
}

class Menu : public ::testing::Test {
  protected:
    // The menu needs its help file even before the title screen. Graphics are turned off so that
    // the logo, its file and its waiting time stay out of the tests that are not about it. The
    // environment mark comes back in the log if a started program inherits it.
    void SetUp() override {
        fs::copy_file(fs::path(ZOL_DATA_DIR) / "menu1.hlp", "menu1.hlp");
        pc.graphics = false;
        setenv("MENU_TEST_MARK", "passed-on", 1);
    }

    // The display is replaced, and with it the key script and the counters, so keys must be typed
    // after this call, not before. Graphics have to be turned off again for the new one. Installed
    // programs, zm_zol.dat and next_scores.dat are left as they are; a test that loops over cases
    // must clear those itself.
    void start_afresh(int status, const std::string& name = "Ann Lee") {
        pc = vpc::HeadlessBackend{};
        pc.graphics = false;
        write_file(score_file_name, score_file_of(status, name));
        fs::remove("children.log");
    }
    // The copy carries the name of the program it replaces, and that name is what the log line
    // begins with. An earlier copy of the same name is overwritten.
    void install_child(const std::string& as, const char* program = MENU_TEST_CHILD) {
        fs::copy_file(program, as, fs::copy_options::overwrite_existing);
    }
    void install_all_children() {
        for (const char* stem : program_stems)
            install_child(stem);
    }
    void type_keys(const std::vector<std::uint16_t>& keys) {
        for (std::uint16_t k : keys)
            pc.type(k);
    }
    // What the started programs wrote: one line each, "name argc first-argument mark".
    std::vector<std::string> children() const {
        // With no log file the stream fails at once and the list is empty, which is how the tests
        // show that nothing was started.
        std::vector<std::string> lines;
        std::ifstream log("children.log");
        for (std::string line; std::getline(log, line);)
            lines.push_back(line);
        return lines;
    }
    // Returns the exit status of the menu. If the script runs out first it throws instead, so a
    // script for this call must lead to an ending.
    int run() { return run_program(pc, plain_windows, menu_main); }
    // The screen the program shows when it waits for a key the script does not hold.
    void run_to_wait() { EXPECT_THROW(run(), vpc::InputExhausted); }

    // Menu entry k's cells at its bracket position (screen columns 24 to 26).
    std::string bracket_of(int entry) const { return pc.row_text(6 + 2 * entry).substr(24, 3); }
    // Gives the letters of the options that can be chosen, "ABDF" at status 0. An option that is
    // not offered shows asterisks in place of its bracket, so the first character decides.
    std::string offered() const {
        std::string letters;
        for (int k = 0; k < 6; ++k)
            if (bracket_of(k)[0] == '[')
                letters += static_cast<char>('A' + k);
        return letters;
    }

    // Declared before the backend, so it is created first and destroyed last.
    ScratchFolder folder;
    vpc::HeadlessBackend pc;
};

// The four keys before Escape must be read and ignored. Had one of them opened the menu, Escape
// would have returned -99 instead of -88.
TEST_F(Menu, TheTitleScreenWaitsForTheSpaceBarAndEndsOnEscape) {
    write_file(score_file_name, score_file_of(0));
    type_keys({vpc::ascii_key('x'), key::enter, key::f1, key::down, key::escape});
    EXPECT_EQ(run(), -88);
    EXPECT_TRUE(pc.script_done());
    // Escape leaves the title screen on display.
    EXPECT_EQ(pc.row_text(6).substr(37, 8), "ZOLWORKS");
    EXPECT_EQ(pc.attribute(6, 37), 10);
    EXPECT_EQ(pc.row_text(8).substr(30, 22), "*****  ZOL MATH  *****");
    EXPECT_EQ(pc.attribute(8, 30), 7);
    EXPECT_EQ(pc.attribute(12, 30), 10);
    EXPECT_EQ(pc.attribute(14, 28), 3);
    for (int row : {16, 17, 19, 20})
        EXPECT_NE(pc.row_text(row).substr(14, 40), std::string(40, ' ')) << row;
    EXPECT_EQ(pc.row_text(23).substr(0, 20), "  <SPACE BAR> START ");
    EXPECT_EQ(pc.character(0, 0), ' ');  // no border
}

// The title names the form the folder's analysis table names; a folder without a table, or
// with one whose title names none, holds test 1.
TEST_F(Menu, TheTitleNamesTheFormOfTheFolder) {
    const struct {
        const char* table;
        const char* title;
    } cases[] = {
        {"ZOL MATH TEST #2\r\n1234\r\n", " ZOL MATH MENU : TEST #2 "},
        {"ZOL MATH TEST #3\r\n", " ZOL MATH MENU : TEST #3 "},
        {"PRACTICE\r\n", " ZOL MATH MENU : TEST #1 "},
        {nullptr, " ZOL MATH MENU : TEST #1 "},
    };
    for (const auto& c : cases) {
        start_afresh(0);
        // start_afresh does not remove the table, so the one from the case before would still name
        // its form, most of all in the case that has none.
        fs::remove("zm_zol.dat");
        if (c.table != nullptr)
            write_file("zm_zol.dat", c.table);
        pc.type(key::space);
        run_to_wait();
        EXPECT_EQ(pc.row_text(0).substr(26, 25), c.title);
    }
}

TEST_F(Menu, AFreshScoreFileShowsTheMenu) {
    write_file(score_file_name, score_file_of(0));
    pc.type(key::space);
    run_to_wait();
    EXPECT_EQ(pc.row_text(0).substr(26, 25), " ZOL MATH MENU : TEST #1 ");
    // 0xDA is the upper left corner of a box in the PC character set. The title screen has a blank
    // in the same cell.
    EXPECT_EQ(pc.character(0, 0), 0xDA);
    EXPECT_EQ(pc.row_text(2).substr(1, 31), "STATUS:  No options in progress");
    EXPECT_EQ(pc.attribute(2, 10), 3);
    EXPECT_EQ(pc.row_text(4).substr(1, 16), "STUDENT: Ann Lee");
    EXPECT_EQ(pc.attribute(4, 10), 3);
    EXPECT_EQ(pc.row_text(6).substr(23, 20), " [X]A.  Introduction");
    EXPECT_EQ(pc.attribute(6, 25), 3);
    EXPECT_EQ(pc.row_text(8).substr(23, 17), " [ ]B.  Test Mode");
    EXPECT_EQ(pc.row_text(10).substr(23, 25), " ** C.  Explanation Mode ");
    EXPECT_EQ(pc.row_text(12).substr(23, 22), " [ ]D.  Tutorial Mode ");
    EXPECT_EQ(pc.row_text(14).substr(23, 25), " ** E.  Score & Analysis ");
    EXPECT_EQ(pc.row_text(16).substr(23, 38), " [ ]F.  Enter Name \\ Clear Score File ");
    EXPECT_EQ(pc.row_text(23).substr(1, 30), " <ESC> EXIT :  <F1> HELP      ");
    // The frame is 79 columns wide: a side at column 0, 77 blanks, a side at column 78 and a blank
    // in column 79.
    EXPECT_EQ(pc.row_text(22), "\xB3" + std::string(77, ' ') + "\xB3 ");
}

TEST_F(Menu, EachModeStatusHasItsOptionsAndText) {
    struct Case {
        int status;
        const char* text;
        const char* offered;
    };
    const Case cases[] = {
        {0, "No options in progress", "ABDF"},
        {1, "Test Mode in progress", "ABF"},
        {4, "Test Mode completed", "ACEF"},
        {5, "Tutorial Mode in progress", "ADF"},
        {8, "Tutorial Mode completed", "ACEF"},
        // Statuses no program writes: the introduction and a fresh start are always there.
        {2, " ", "AF"},
        {3, " ", "AF"},
        {6, " ", "AF"},
        {7, " ", "AF"},
        {9, "", "AF"},
        {-1, "", "AF"},
        {40, "", "AF"},
    };
    for (const Case& c : cases) {
        start_afresh(c.status);
        pc.type(key::space);
        run_to_wait();
        // The line is compared over 40 columns, padded with blanks, so leftovers of a longer text
        // would be noticed. Padding also makes the texts " " and "" look the same on the screen.
        const std::string status_line = std::string("STATUS:  ") + c.text;
        EXPECT_EQ(pc.row_text(2).substr(1, 40),
                  status_line + std::string(40 - status_line.size(), ' '))
            << c.status;
        EXPECT_EQ(offered(), c.offered) << c.status;
        // The mark starts on A at every status, which works because A is offered at every status.
        EXPECT_EQ(bracket_of(0), "[X]") << c.status;
    }
}

TEST_F(Menu, ALetterStartsItsProgramInEitherCase) {
    struct Case {
        int status;
        char letter;
        const char* started;
    };
    const Case cases[] = {
        {0, 'd', "zl2_mt"}, {0, 'D', "zl2_mt"}, {0, 'a', "intro"},  {0, 'B', "zl2_m"},
        {0, 'f', "zm_set"}, {1, 'b', "zl2_m"},  {1, 'A', "intro"},  {4, 'c', "zl2_mx"},
        {4, 'E', "zol_ms"}, {8, 'e', "zol_ms"}, {8, 'C', "zl2_mx"}, {5, 'd', "zl2_mt"},
        {5, 'F', "zm_set"}, {3, 'f', "zm_set"}, {9, 'a', "intro"},
    };
    install_all_children();
    for (const Case& c : cases) {
        start_afresh(c.status);
        // The letter acts at once, without Enter and without moving the bar first. The Escape
        // after it is read by the menu that comes back when the program has ended, hence -99.
        type_keys({key::space, vpc::ascii_key(static_cast<std::uint8_t>(c.letter)), key::escape});
        EXPECT_EQ(run(), -99) << c.letter;
        // The log line reads: the name it was started by, two arguments counting that name, the
        // word "exec", and the mark from the environment. Exactly one line means exactly one
        // start.
        EXPECT_EQ(children(),
                  std::vector<std::string>{std::string(c.started) + " 2 exec passed-on"})
            << c.status << " " << c.letter;
        EXPECT_EQ(pc.suspends, 1);
    }
}

TEST_F(Menu, LettersOfOptionsNotOfferedDoNothing) {
    struct Case {
        int status;
        const char* letters;
    };
    // In the last case g, z and 1 belong to no option, and the blank only moves the bar.
    const Case cases[] = {{0, "cCeE"}, {1, "cdeCDE"},   {4, "bdBD"}, {5, "bceBCE"},
                          {8, "bdBD"}, {7, "bcdeBCDE"}, {0, "gz1 "}};
    install_all_children();
    for (const Case& c : cases) {
        start_afresh(c.status);
        pc.type(key::space);
        pc.type_text(c.letters);
        run_to_wait();
        EXPECT_TRUE(children().empty()) << c.status << " " << c.letters;
        EXPECT_EQ(pc.suspends, 0);
    }
    // The mark stays where it was, apart from the space bar's step.
    start_afresh(0);
    // Down moves the mark from A to B. The refused C must neither move it to C nor send it back to
    // A.
    type_keys({key::space, key::down, vpc::ascii_key('c')});
    run_to_wait();
    EXPECT_EQ(bracket_of(1), "[X]");
}

TEST_F(Menu, TheBarMovesAndWrapsRound) {
    struct Case {
        int status;
        std::vector<std::uint16_t> keys;
        const char* started;
    };
    // The bar stops only at offered options. Status 0 offers A, B, D and F, so two steps down
    // reach D, and four come round to A. Up from A goes to the last one, F. In the menu the space
    // bar steps like the down key. The last case shows keys that do not move the bar.
    const Case cases[] = {
        {0, {key::enter}, "intro"},
        {0, {key::down, key::enter}, "zl2_m"},
        {0, {key::down, key::down, key::enter}, "zl2_mt"},
        {0, {key::up, key::enter}, "zm_set"},
        {0, {key::down, key::down, key::down, key::down, key::enter}, "intro"},
        {0, {key::space, key::space, key::enter}, "zl2_mt"},
        {1, {key::down, key::down, key::down, key::enter}, "intro"},
        {1, {key::down, key::down, key::enter}, "zm_set"},
        {1, {key::up, key::enter}, "zm_set"},
        {1, {key::up, key::up, key::enter}, "zl2_m"},
        {4, {key::up, key::up, key::enter}, "zol_ms"},
        {5, {key::space, key::enter}, "zl2_mt"},
        {0, {key::left, key::right, key::f2, key::tab, key::backspace, key::enter}, "intro"},
    };
    install_all_children();
    for (const Case& c : cases) {
        start_afresh(c.status);
        // This first space leaves the title screen; a space in the keys of the case is read by the
        // menu.
        pc.type(key::space);
        type_keys(c.keys);
        pc.type(key::escape);
        EXPECT_EQ(run(), -99);
        EXPECT_EQ(children(),
                  std::vector<std::string>{std::string(c.started) + " 2 exec passed-on"})
            << c.status << " " << c.keys.size();
    }
}

TEST_F(Menu, TheMarkFollowsTheBar) {
    // Status 1 offers A, B and F, so one step up from A wraps to F. That is entry 5, on row 6 + 2
    // * 5 = 16.
    start_afresh(1);
    type_keys({key::space, key::up});
    run_to_wait();
    EXPECT_EQ(bracket_of(0), "[ ]");
    EXPECT_EQ(bracket_of(5), "[X]");
    EXPECT_EQ(pc.attribute(16, 25), 3);
}

// "NAME.exe" is the file of that name when there is one, else NAME; only the current directory.
TEST_F(Menu, FindingTheProgramToStart) {
    install_child("zl2_m.exe");
    start_afresh(0);
    type_keys({key::space, vpc::ascii_key('b'), key::escape});
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(children(), std::vector<std::string>{"zl2_m.exe 2 exec passed-on"});

    // With both files present the .exe is still the one started.
    install_child("zl2_m");
    start_afresh(0);
    type_keys({key::space, vpc::ascii_key('b'), key::escape});
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(children(), std::vector<std::string>{"zl2_m.exe 2 exec passed-on"});

    // Only now that the .exe is gone is the plain name used.
    fs::remove("zl2_m.exe");
    start_afresh(0);
    type_keys({key::space, vpc::ascii_key('b'), key::escape});
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(children(), std::vector<std::string>{"zl2_m 2 exec passed-on"});
}

TEST_F(Menu, AProgramOnThePathIsNotStarted) {
    fs::create_directory("elsewhere");
    install_child("elsewhere/intro");
    // Copied into a string before setenv, because the pointer from getenv may no longer hold the
    // old value afterwards.
    const std::string saved = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", (fs::current_path() / "elsewhere").c_str(), 1);
    start_afresh(0);
    type_keys({key::space, key::enter});
    const int status = run();
    // Put back before anything is checked, so that a failure here does not leave later tests with
    // the changed path.
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(status, 99);
    EXPECT_TRUE(children().empty());
    EXPECT_EQ(pc.row_text(0).substr(0, 26), "No such file or directory ");
}

TEST_F(Menu, AFailedStartShowsTheReasonOnTwentyFiveLines) {
    struct Case {
        const char* make;  // the file to leave in place of a program, or nullptr
        const char* reason;
    };
    const Case cases[] = {
        {nullptr, "No such file or directory"},
        {"intro", "Permission denied"},      // a file without the execute permission
        {"intro.exe", "Permission denied"},  // the .exe file is the one, even when unusable
    };
    for (const Case& c : cases) {
        // Both names are cleared, since start_afresh leaves programs in place and a file from the
        // case before would change which reason is given.
        fs::remove("intro");
        fs::remove("intro.exe");
        if (c.make != nullptr) {
            write_file(c.make, "#!/bin/sh\nexit 0\n");
            fs::permissions(c.make, fs::perms::owner_read | fs::perms::owner_write);
        }
        // A working intro is put beside the unusable intro.exe. The start must still fail, which
        // shows that the menu does not fall back to the plain name.
        if (std::string(c.make != nullptr ? c.make : "") == "intro.exe")
            install_child("intro");
        start_afresh(0);
        type_keys({key::space, key::enter});
        EXPECT_EQ(run(), 99) << c.reason;
        const std::string line = c.reason + std::string(80 - std::string(c.reason).size(), ' ');
        // The 25th line feed scrolls the first line away and leaves the last row for the cursor.
        for (int r = 0; r < 24; ++r)
            EXPECT_EQ(pc.row_text(r), line) << c.reason << " row " << r;
        // Twenty-five lines with a line feed each need one row more than the screen has, so 24
        // stay visible and the last row is blank.
        EXPECT_EQ(pc.row_text(24), blank_row());
        EXPECT_TRUE(children().empty());
    }
}

TEST_F(Menu, TheMenuReadsTheScoreFileAgainAfterTheProgram) {
    install_all_children();
    start_afresh(0);
    // The score file itself starts at status 0, so the texts of status 1 below can only come from
    // a fresh reading after the program put these scores in place.
    write_file("next_scores.dat", score_file_of(1, "Ann Lee"));
    type_keys({key::space, vpc::ascii_key('b')});
    run_to_wait();
    EXPECT_EQ(pc.suspends, 1);
    EXPECT_EQ(pc.holds, 0);  // a program that ends as usual gives the menu back at once
    EXPECT_EQ(pc.row_text(2).substr(1, 30), "STATUS:  Test Mode in progress");
    EXPECT_EQ(offered(), "ABF");
    EXPECT_EQ(bracket_of(0), "[X]");
}

TEST_F(Menu, AProgramThatEndedThroughItsFatalErrorReturnsToTheMenuAfterAKey) {
    install_child("zl2_mt", MENU_TEST_ERROR_CHILD);
    start_afresh(0);
    write_file("next_scores.dat", score_file_of(5, "Bo Chen"));
    type_keys({key::space, vpc::ascii_key('d')});
    pc.pause(100);
    // At status 5 option D is offered, so if the menu took this key it would start the program a
    // second time. The single line in the log shows that it went to the held screen instead.
    type_keys({vpc::ascii_key('d')});  // the key that says the error was read, not the menu's D
    run_to_wait();
    EXPECT_EQ(pc.holds, 1);
    EXPECT_EQ(children(), std::vector<std::string>{"zl2_mt 2 exec passed-on"});
    EXPECT_EQ(pc.row_text(2).substr(1, 34), "STATUS:  Tutorial Mode in progress");
    EXPECT_EQ(pc.row_text(4).substr(1, 16), "STUDENT: Bo Chen");
    EXPECT_EQ(offered(), "ADF");
}

// A program dead on a signal, or one that refused the folder, said why in its last line: the
// menu holds that screen until a key too.
TEST_F(Menu, AProgramDeadOnASignalOrRefusedReturnsToTheMenuAfterAKey) {
    for (const char* end : {"signal", "refused"}) {
        SCOPED_TRACE(end);
        install_child("zl2_mt");
        // Set before the run because the started program inherits it, and cleared after it so that
        // the next case and later tests are not affected.
        setenv("MENU_TEST_END", end, 1);
        start_afresh(0);
        type_keys({key::space, vpc::ascii_key('d')});
        pc.pause(100);
        type_keys({vpc::ascii_key('d')});  // the key that says the words were read
        run_to_wait();
        unsetenv("MENU_TEST_END");
        EXPECT_EQ(pc.holds, 1);
        // The status is still 0, where D is offered. A second start, counted here as 2, would mean
        // that the key had reached the menu.
        EXPECT_EQ(pc.suspends, 1);
        EXPECT_EQ(offered(), "ABDF");
    }
}

// A second menu in the same folder began Tutorial Mode while this one still showed status 0.
class FolderChangedUnderTheMenu : public vpc::HeadlessBackend {
  public:
    bool changed = false;
    // Waiting for a key is the one moment when the menu has drawn its screen and not yet acted.
    // The text on row 2 tells the menu from the title screen, so the file changes after it was
    // shown. It changes once, and the wait then goes on as usual with the scripted keys.
    bool wait_input(vpc::Machine& machine, int timeout_ms) override {
        if (!changed && row_text(2).find("STATUS:") != std::string::npos) {
            write_file(score_file_name, score_file_of(5, "Ann Lee"));
            changed = true;
        }
        return HeadlessBackend::wait_input(machine, timeout_ms);
    }
};

TEST_F(Menu, TheMenuReadsTheScoreFileAgainBeforeStartingTheProgram) {
    install_all_children();
    start_afresh(0);
    // This display takes the place of the fixture's, so keys are typed into it and the screen is
    // read from it. Graphics must be turned off here as well.
    FolderChangedUnderTheMenu menu;
    menu.graphics = false;
    menu.type(key::space);
    menu.pause(100);
    menu.type(vpc::ascii_key('b'));
    EXPECT_THROW(run_program(menu, plain_windows, menu_main), vpc::InputExhausted);
    EXPECT_TRUE(menu.changed);
    EXPECT_TRUE(children().empty());  // Test Mode is not offered at status 5
    EXPECT_EQ(menu.row_text(2).substr(1, 34), "STATUS:  Tutorial Mode in progress");
}

TEST_F(Menu, AScoreFileGoneAfterTheProgramEndsTheMenu) {
    install_all_children();
    start_afresh(0);
    // An empty file in place of the scores can be opened but not read, so the message is the I/O
    // error and not the "can't open file" of a score file that is missing.
    write_file("next_scores.dat", "");
    type_keys({key::space, vpc::ascii_key('f')});
    EXPECT_EQ(run(), 99);
    EXPECT_EQ(pc.row_text(23).substr(0, 31), "ERROR : I/O error READ_SCORES  ");
}

TEST_F(Menu, MissingFilesAtStartUp) {
    // Only the fixture's set-up has run, so there is no score file yet. The title screen still
    // appears and takes this key; the scores are read after it.
    pc.type(key::space);
    EXPECT_EQ(run(), 99);  // no score file
    EXPECT_EQ(pc.row_text(23).substr(0, 37), "ERROR : can't open file READ_SCORES  ");

    start_afresh(0);
    fs::remove("menu1.hlp");
    // No key was typed. If the title screen were reached, run would throw InputExhausted instead
    // of returning 99.
    EXPECT_EQ(run(), 99);  // before the title screen, so no key is read
    EXPECT_EQ(pc.row_text(0).substr(0, 34), "ERROR : can't open file HELP_FILE ");
}

// Unlike Escape on the title screen, which leaves its text on display, this ending clears all 25
// rows.
TEST_F(Menu, EscapeInTheMenuLeavesABlankScreen) {
    start_afresh(4);
    type_keys({key::space, key::down, key::escape});
    EXPECT_EQ(run(), -99);
    for (int r = 0; r < 25; ++r)
        EXPECT_EQ(pc.row_text(r), blank_row()) << r;
}

TEST_F(Menu, HelpShowsPageZeroAndPutsTheMenuBack) {
    start_afresh(0);
    // This run without help gives the reference for the screen with the mark on B, both characters
    // and attributes.
    type_keys({key::space, key::down});
    run_to_wait();
    const std::string before = pc.screen_text();
    std::vector<int> attributes_before;
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c)
            attributes_before.push_back(pc.attribute(r, c));

    start_afresh(0);
    type_keys({key::space, key::down, key::f1});
    run_to_wait();
    // Upper left and lower right corners of the help box in the PC character set.
    EXPECT_EQ(pc.character(3, 7), 0xDA);
    EXPECT_EQ(pc.character(23, 73), 0xD9);
    EXPECT_EQ(pc.row_text(4).substr(8, 42), "                     ZOL MATH MENU  -  HEL");

    start_afresh(0);
    // Only the space bar closes the help. If x, Enter or Escape closed it, the next space would
    // move the bar to D and the screen would differ from the reference. Help is opened twice to
    // show that putting the menu back leaves it ready for the next time.
    type_keys({key::space, key::down, key::f1, vpc::ascii_key('x'), key::enter, key::escape,
               key::space, key::f1, key::space});
    run_to_wait();
    EXPECT_EQ(pc.screen_text(), before);
    std::vector<int> attributes_after;
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c)
            attributes_after.push_back(pc.attribute(r, c));
    EXPECT_EQ(attributes_after, attributes_before);

    install_all_children();
    start_afresh(0);
    // Enter straight after the help starts B, so the position of the bar has survived, not only
    // its picture.
    type_keys({key::space, key::down, key::f1, key::space, key::enter, key::escape});
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(children(), std::vector<std::string>{"zl2_m 2 exec passed-on"});
}

// The markup state is the program's: `@` in the name turns on the accent for all that follows.
// The name is the student's own text: an "@" in it is shown and colours nothing.
TEST_F(Menu, AnAtSignInTheNameIsShownAsTyped) {
    start_afresh(0, "Ann @Lee");
    pc.type(key::space);
    run_to_wait();
    EXPECT_EQ(pc.row_text(4).substr(1, 18), "STUDENT: Ann @Lee ");
    EXPECT_EQ(pc.attribute(4, 10), 3);
    // Column 15 is the L right after the "@". The next two checks look further on, at the first
    // option and at the key line, where a changed colour would still show.
    EXPECT_EQ(pc.attribute(4, 15), 3);
    EXPECT_EQ(pc.attribute(6, 27), 7);
    EXPECT_NE(pc.attribute(23, 3), 0x0E);
}

// Records what the display showed while the logo was up.
struct LogoWatch : vpc::HeadlessBackend {
    int logo_presents = 0;
    int background = -1;
    std::vector<std::uint8_t> picture;
    std::u32string in_braille;  // the picture as a terminal shows it in braille, row by row
    // Mode 4 is the CGA graphics mode of 320 by 200 pixels in four colours, and its screen memory
    // is 0x4000 bytes. Each such frame replaces the one before, so the fields keep the last
    // picture shown before text mode came back. The base class is still called so that the usual
    // screen checks work.
    void present(const vpc::Machine& machine) override {
        if (machine.mode == 4) {
            ++logo_presents;
            background = machine.background;
            picture.assign(machine.cga_buffer(), machine.cga_buffer() + 0x4000);
            in_braille.clear();
            for (const vpc::SymbolCell& cell : vpc::mode4_cells(machine, vpc::CellPattern::braille))
                in_braille += cell.glyph;
        }
        HeadlessBackend::present(machine);
    }
};

TEST_F(Menu, TheLogoShowsForFiveToSixSecondsWithoutTakingTheKeys) {
    write_file(score_file_name, score_file_of(0));
    fs::copy_file(fs::path(ZOL_DATA_DIR) / "zollogo.pic", "zollogo.pic");
    LogoWatch watch;
    const std::int64_t start = watch.now_ms + 500;
    watch.now_ms = start;
    watch.pause(1000);
    watch.type(key::space);  // typed during the logo: the title screen takes it afterwards
    watch.type(key::escape);
    // -99 proves that both keys were kept through the logo: the space opened the menu and Escape
    // ended it. If the space had been lost, Escape would have met the title screen and given -88.
    EXPECT_EQ(run_program(watch, plain_windows, menu_main), -99);
    // The same 5500 ms pass here, with a key waiting from the first second, as in the idle run
    // below with no key at all, so a key does not shorten the logo.
    EXPECT_EQ(watch.now_ms - start, 5500);
    EXPECT_GE(watch.logo_presents, 1);
    EXPECT_EQ(watch.background, 1);

    LogoWatch idle;
    idle.now_ms = start;
    EXPECT_THROW(run_program(idle, plain_windows, menu_main), vpc::InputExhausted);
    EXPECT_EQ(idle.now_ms - start, 5500);
    // Mode 3 is 80-column colour text: the display has left graphics by the time the title waits.
    EXPECT_EQ(idle.shown().mode, 3);
    EXPECT_EQ(idle.row_text(6).substr(37, 8), "ZOLWORKS");
}

// Shown in characters, the logo's small lettering is text where the picture has it, not dots.
TEST_F(Menu, TheLogosLetteringIsTextInSymbols) {
    write_file(score_file_name, score_file_of(0));
    fs::copy_file(fs::path(ZOL_DATA_DIR) / "zollogo.pic", "zollogo.pic");
    LogoWatch watch;
    EXPECT_THROW(run_program(watch, plain_windows, menu_main), vpc::InputExhausted);
    // 25 rows of 80 cells. It is asserted because the row lookup below cuts pieces out of this
    // string and would throw beyond its end.
    ASSERT_EQ(watch.in_braille.size(), 2000u);
    const auto row = [&watch](int r) { return watch.in_braille.substr(80 * r, 80); };
    EXPECT_EQ(row(22).substr(20, 20), U"MATHEMATICS PRACTICE");
    EXPECT_EQ(row(8).substr(51, 8), U"3\u00B2+4\u00B2=5\u00B2");
    // The title is drawn four times the font's size and stays a picture.
    EXPECT_EQ(row(2).find(U"ZOL"), std::u32string::npos);
}

// The picture is the file's bytes; the line feed at row 24 moves it up one text row, as the
// BIOS does; a short file leaves the rest in colour 3.
TEST_F(Menu, TheLogoIsTheFilesScreenImage) {
    write_file(score_file_name, score_file_of(0));
    // 8000 bytes are 100 pixel rows of 80 bytes, which fills the even rows only. CGA memory keeps
    // the even rows from 0 and the odd rows from 0x2000, so the odd ones get nothing from this
    // file.
    std::string logo(8000, '\0');
    for (std::size_t k = 0; k < logo.size(); ++k)
        logo[k] = static_cast<char>(k * 7 % 251);
    write_file("zollogo.pic", logo);
    LogoWatch watch;
    EXPECT_THROW(run_program(watch, plain_windows, menu_main), vpc::InputExhausted);
    ASSERT_EQ(watch.picture.size(), 0x4000u);
    for (int x = 0; x < 80; ++x) {
        // Even pixel row 0 now shows row 8, which is file offset 80 * 4.
        EXPECT_EQ(watch.picture[x], static_cast<std::uint8_t>(logo[80 * 4 + x])) << x;
        // One text row is eight pixel rows, four of them even, which is why the picture moved by 4
        // * 80 = 320 bytes. At x = 0 the byte is 320 * 7 % 251 = 232. This line looks at an odd
        // row, where 0xFF is four pixels of colour 3.
        EXPECT_EQ(watch.picture[0x2000 + 80 * 10 + x], 0xFF) << x;
    }
}

TEST_F(Menu, WithoutGraphicsTheTitleComesAtOnce) {
    write_file(score_file_name, score_file_of(0));
    const std::int64_t start = pc.now_ms;
    run_to_wait();
    // The clock of the headless display has not moved, so no time at all was spent on a logo.
    EXPECT_EQ(pc.now_ms, start);
    EXPECT_EQ(pc.row_text(6).substr(37, 8), "ZOLWORKS");
}

TEST_F(Menu, AMissingLogoStopsTheMenu) {
    write_file(score_file_name, score_file_of(0));
    // The score and help files are in place, so the logo is the only file that can be missed.
    pc.graphics = true;
    EXPECT_EQ(run(), 99);
    EXPECT_EQ(pc.row_text(0).substr(0, 32), "ERROR : can't open file DISPLAY ");
}

}  // namespace

}  // namespace zol::menu
