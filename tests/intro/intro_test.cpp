/*
 * Runs the introduction program against a simulated PC and reads back what it leaves on the
 * screen. Each test puts an intro.hlp in place, or leaves it out, scripts key presses on the
 * backend and then runs the program. The run either returns a result, or stops when the script is
 * empty while the tour still waits for a key. In the second case the screen holds the page that
 * was waiting, which is how single pages are inspected.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "formats/question_tables.h"
#include "intro/intro_run.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "support/program.h"
#include "tests/common/scratch_folder.h"

namespace zol::intro {

namespace {

namespace fs = std::filesystem;
namespace key = vpc::key;

// Page p's interior starts at screen row 7, column 5.
std::string page_row(const vpc::HeadlessBackend& pc, int k) {
    // The interior is 71 columns wide, 5 to 75, and eleven rows high, so k runs from 0 to 10; the
    // frame stands in columns 4 and 76.
    return pc.row_text(7 + k).substr(5, 71);
}

// The program opens intro.hlp by a relative name, so a test must put the file in place before it
// runs.
class Introduction : public ::testing::Test {
  protected:
    int run() { return run_program(pc, plain_windows, intro_main); }
    // The script must run out while the tour waits for a key. A tour that returns by itself throws
    // nothing and fails here.
    void run_to_wait() { EXPECT_THROW(run(), vpc::InputExhausted); }
    // copy_file refuses to overwrite an existing target, so call this once per test.
    void use_shipped_pages() { fs::copy_file(fs::path(ZOL_DATA_DIR) / "intro.hlp", "intro.hlp"); }

    ScratchFolder folder;
    vpc::HeadlessBackend pc;
};

TEST_F(Introduction, TheShippedTourHasSevenPagesInOrder) {
    use_shipped_pages();
    const char* headings[7] = {"WELCOME TO ZOL MATH", "TEST MODE",
                               "EXPLANATION MODE",    "TUTORIAL MODE",
                               "SCORE & ANALYSIS",    "YOUR NAME AND STARTING OVER",
                               "KEYS USED THROUGHOUT"};
    for (int p = 0; p < 7; ++p) {
        // Every round starts the tour afresh with an empty script, so p presses of the space bar
        // lead from page 1 to page p + 1.
        pc = vpc::HeadlessBackend{};
        for (int k = 0; k < p; ++k)
            pc.type(key::space);
        run_to_wait();
        EXPECT_NE(page_row(pc, 0).find(headings[p]), std::string::npos) << p;
        const std::string title = " Page " + std::to_string(p + 1) + " of 7 ";
        EXPECT_NE(pc.row_text(6).find(title), std::string::npos) << p;
    }
    EXPECT_EQ(pc.row_text(0).substr(25, 27), " ZOL MATH - [Introduction] ");
}

// The words of the page on the screen, each run of blanks as one, so that a phrase broken over
// two lines is found as one.
std::string page_words(vpc::HeadlessBackend& pc) {
    std::string words;
    for (int k = 0; k < 11; ++k) {
        for (char c : page_row(pc, k)) {
            // A blank is taken only after a non-blank, which also drops the blanks before the
            // first word.
            if (c != ' ' || (!words.empty() && words.back() != ' '))
                words += c;
        }
        // A word may end in the row's last column; without this blank it would run into the first
        // word of the next row.
        if (!words.empty() && words.back() != ' ')
            words += ' ';
    }
    return words;
}

TEST_F(Introduction, EveryPageHasItsFooterOnTheSameRow) {
    use_shipped_pages();
    for (int p = 0; p < 7; ++p) {
        pc = vpc::HeadlessBackend{};
        for (int k = 0; k < p; ++k)
            pc.type(key::space);
        run_to_wait();
        int footer_row = -1;
        for (int k = 0; k < 11; ++k) {
            if (page_row(pc, k).find("ESC back to the menu") != std::string::npos)
                footer_row = k;
        }
        EXPECT_EQ(footer_row, 9) << "page " << p + 1;
        // Comparing the two truths checks both directions: pages 1 to 6 must offer the next page,
        // and page 7 must not.
        EXPECT_EQ(page_row(pc, 9).find("SPACE BAR next page") != std::string::npos, p < 6)
            << "page " << p + 1;
    }
}

TEST_F(Introduction, TheTourNamesTheSuitesTopicsAndPointsAtItsOwnPages) {
    use_shipped_pages();
    run_to_wait();
    const std::string welcome = page_words(pc);
    for (int t = 1; t <= 6; ++t) {
        std::string name = topic_name(t);
        // Cuts the leading blank and the padding. In " Pre-Algebra   " the last letter has index
        // 11, which is also the length of the name counted from index 1.
        name = name.substr(1, name.find_last_not_of(' '));
        EXPECT_NE(welcome.find(name), std::string::npos) << name;
    }
    // "option F (two pages on)" must lead to the page about option F.
    for (int p = 0; p < 7; ++p) {
        pc = vpc::HeadlessBackend{};
        for (int k = 0; k < p; ++k)
            pc.type(key::space);
        run_to_wait();
        if (page_words(pc).find("option F (two pages on)") == std::string::npos)
            continue;
        // The tour is left waiting on page p + 1, so the target is reached from a new start with
        // two more presses.
        pc = vpc::HeadlessBackend{};
        for (int k = 0; k < p + 2; ++k)
            pc.type(key::space);
        run_to_wait();
        EXPECT_NE(page_words(pc).find("Option F of the menu"), std::string::npos) << p;
        return;
    }
    // Reached only when no page holds the phrase; without it the test would pass without having
    // checked anything.
    ADD_FAILURE() << "no page points at option F";
}

TEST_F(Introduction, ThePageTextKeepsItsMarkup) {
    use_shipped_pages();
    run_to_wait();
    // "        {SPACE BAR} next page" on the page's tenth line.
    EXPECT_EQ(page_row(pc, 9).substr(0, 29), "        SPACE BAR next page  ");
    // Row 16 is the page's tenth row (7 + 9) and column 13 the S of SPACE BAR (5 + 8), in reverse
    // video. Column 23 is the n of "next", back in the normal attribute.
    EXPECT_EQ(pc.attribute(16, 13), 0x70);
    EXPECT_EQ(pc.attribute(16, 23), 7);
    EXPECT_EQ(page_row(pc, 2).substr(0, 9), " ZOL MATH");
    // The frame's top left and bottom right corners in the PC character set.
    EXPECT_EQ(pc.character(6, 4), 0xDA);
    EXPECT_EQ(pc.character(18, 76), 0xD9);
}

TEST_F(Introduction, TheSpaceBarAfterTheLastPageAndEscapeAnywhereEndTheTour) {
    use_shipped_pages();
    // Six presses turn to page 7 and the seventh ends the tour.
    for (int k = 0; k < 7; ++k)
        pc.type(key::space);
    pc.pause(100);
    pc.type(key::space);  // never read
    EXPECT_EQ(run(), -99);
    EXPECT_FALSE(pc.script_done());

    for (int p = 0; p < 7; ++p) {
        pc = vpc::HeadlessBackend{};
        for (int k = 0; k < p; ++k)
            pc.type(key::space);
        pc.type(key::escape);
        EXPECT_EQ(run(), -99) << p;
        EXPECT_TRUE(pc.script_done());
        for (int r = 0; r < 25; ++r)
            EXPECT_EQ(pc.row_text(r), std::string(80, ' ')) << p << " row " << r;
    }
}

TEST_F(Introduction, OtherKeysKeepThePage) {
    use_shipped_pages();
    // From page 2 a step in either direction would show, and a key that ended the tour would fail
    // run_to_wait.
    pc.type(key::space);
    pc.type(key::enter);
    pc.type(key::f1);
    pc.type(key::down);
    pc.type_text("nq");
    run_to_wait();
    EXPECT_NE(page_row(pc, 0).find("TEST MODE"), std::string::npos);
}

TEST_F(Introduction, TheIndexLineDecidesThePages) {
    // Two pages; the second names lines beyond the end of the file, which show nothing.
    write_file("intro.hlp",
               "  2  4  0  0  0  0  0  0  0  3  9  0  0  0  0  0  0  0\r\n"
               "First page, line one\r\n"
               "First page, {line two}\r\n"
               "Second page\n");
    run_to_wait();
    EXPECT_EQ(page_row(pc, 0).substr(0, 21), "First page, line one ");
    EXPECT_EQ(page_row(pc, 1).substr(0, 21), "First page, line two ");
    EXPECT_EQ(page_row(pc, 2), std::string(71, ' '));
    EXPECT_NE(pc.row_text(6).find(" Page 1 of 2 "), std::string::npos);

    pc = vpc::HeadlessBackend{};
    pc.type(key::space);
    run_to_wait();
    EXPECT_EQ(page_row(pc, 0).substr(0, 12), "Second page ");
    EXPECT_EQ(page_row(pc, 1), std::string(71, ' '));  // the first page is gone
    EXPECT_NE(pc.row_text(6).find(" Page 2 of 2 "), std::string::npos);

    pc = vpc::HeadlessBackend{};
    pc.type(key::space);
    pc.type(key::space);
    EXPECT_EQ(run(), -99);
}

TEST_F(Introduction, AFileWithoutPagesEndsAtOnce) {
    write_file("intro.hlp", "  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0\r\n");
    // The script is empty, so a tour that waited for a key would throw instead of returning.
    EXPECT_EQ(run(), -99);
}

TEST_F(Introduction, AMissingFileStopsTheProgram) {
    // A failed start gives 99, where a normal end of the tour gives -99.
    EXPECT_EQ(run(), 99);
    EXPECT_EQ(pc.row_text(0).substr(0, 34), "ERROR : can't open file HELP_FILE ");
}

}  // namespace

}  // namespace zol::intro
