/*
 * Tests how a help file is loaded into a fixed number of line slots, how the index on its first
 * line gives the range of each page, and how pages are shown and removed. The load helper writes
 * the file, makes a table and fills it; the tests then look at the stored lines or show a page.
 * Keys are queued before a page is shown, because the call returns only once it has read the key
 * that closes the page.
 */
#include "formats/help_file.h"

#include <string>

#include "platform/vpc.h"
#include "shared/help_pages.h"
#include "support/screen.h"
#include "tests/common/machine_fixture.h"
#include "tests/common/scratch_folder.h"

namespace zol {

namespace {

class HelpFile : public MachineTest {
  protected:
    // Puts window 0 on the screen for every test; those that call show_help_page or
    // show_help_pages must make window 4 themselves first.
    void SetUp() override {
        MachineTest::SetUp();
        make_window(0, "", 0, 0, 24, 78, 1);
        show_window(0);
    }
    // Each call replaces both file and table, so a second load in one test starts with fresh
    // slots.
    void load(const std::string& bytes, int slots = 50) {
        write_file("zol_m.hlp", bytes);
        table = make_help_table("zol_m.hlp", slots);
        help_file(table);
    }

    ScratchFolder folder;
    HelpTable table;
};

std::string numbered_lines(int from, int to) {
    std::string s;
    for (int k = from; k <= to; ++k)
        s += "text " + std::to_string(k) + "\r\n";
    return s;
}

TEST_F(HelpFile, LoadsAtMostTheTablesLines) {
    load("  2 21\r\n" + numbered_lines(2, 60));
    EXPECT_EQ(std::string(table.lines[49]), "text 49\n");
    load("  2 21\r\n" + numbered_lines(2, 60), 75);
    EXPECT_EQ(std::string(table.lines[60]), "text 60\n");
    EXPECT_EQ(table.lines[61][0], '\0');
}

// Lines of 73 characters, as long as a help line gets: a file of more of them than the table
// holds loads its first lines and ignores the rest, for either size of table.
TEST_F(HelpFile, AFileOfMoreFullLinesThanTheTableHoldsLoadsTheFirst) {
    struct Case {
        int slots, file_lines;
    };
    for (const Case& c : {Case{50, 51}, Case{50, 60}, Case{75, 80}, Case{50, 2000}}) {
        std::string bytes = "  2 21\r\n";
        for (int k = 2; k <= c.file_lines; ++k) {
            std::string line = "line " + std::to_string(k) + " ";
            // The padding makes up for the width of the number, so each line has 73 characters, or
            // 74 once stored with its newline.
            bytes += line + std::string(73 - line.size(), '=') + "\r\n";
        }
        load(bytes, c.slots);
        const int last = c.slots - 1;
        const std::string prefix = "line " + std::to_string(last) + " ";
        EXPECT_EQ(std::string(table.lines[last]).substr(0, prefix.size()), prefix)
            << c.slots << " slots, " << c.file_lines << " lines";
        EXPECT_EQ(std::string(table.lines[last]).size(), 74u);
    }
}

// A slot takes 74 characters, so the line of 100 fills slot 2 without a newline and leaves 26 for
// slot 3, which moves the following line on to slot 4.
TEST_F(HelpFile, ALongLineIsSplitIntoTwoStoredLines) {
    load("index\n" + std::string(100, 'a') + "\nnext\n");
    EXPECT_EQ(std::string(table.lines[2]), std::string(74, 'a'));
    EXPECT_EQ(std::string(table.lines[3]), std::string(26, 'a') + "\n");
    EXPECT_EQ(std::string(table.lines[4]), "next\n");
}

// Fields are three characters wide: nine first lines, then the last lines, which true selects.
// Page 0 therefore ends at the tenth field, offset 27, which holds 20.
TEST_F(HelpFile, IndexFieldsAreRightAlignedNumbers) {
    load(" 18  2  0  0  0  0  0  0  0 20  3\n");
    EXPECT_EQ(help_page_line(table, 0, false), 18);
    EXPECT_EQ(help_page_line(table, 1, false), 2);
    EXPECT_EQ(help_page_line(table, 0, true), 20);
    EXPECT_EQ(help_page_line(table, 1, true), 3);
}

TEST_F(HelpFile, APageShowsInWindow4UntilTheSpaceBarAndThenTheScreenComesBack) {
    make_window(4, "", 1, 4, 23, 77, 1);
    load("  2  4  0  0  0  0  0  0  0  3 60  0\nfirst {line}\nsecond\nother page\n");
    put_text_at(5, 10, "beneath", 0x1E);
    const std::string before = row(5);
    pc.type_text("xq");
    pc.type(vpc::key::escape);
    pc.type(vpc::key::space);
    show_help_page(table, 0);
    // After the call pc still gives the page as shown, while row and attr give the screen with the
    // covered text back.
    EXPECT_EQ(pc.row_text(2).substr(5, 10), "first line");
    EXPECT_EQ(pc.attribute(2, 11), 0x70);
    EXPECT_EQ(pc.row_text(3).substr(5, 6), "second");
    EXPECT_EQ(pc.row_text(4).substr(5, 10), std::string(10, ' '));
    EXPECT_TRUE(pc.script_done());  // the other keys were read and ignored
    EXPECT_EQ(row(5), before);
    EXPECT_EQ(attr(5, 10), 0x1E);
    // Page 1 runs to line 60, far beyond what was loaded: the rest shows nothing.
    pc.type(vpc::key::space);
    show_help_page(table, 1);
    EXPECT_EQ(pc.row_text(2).substr(5, 10), "other page");
    EXPECT_EQ(pc.row_text(3).substr(5, 10), std::string(10, ' '));
}

TEST_F(HelpFile, APageEndingBeforeItStartsShowsAnEmptyWindow) {
    make_window(4, "", 1, 4, 23, 77, 1);
    load("  3  0  0  0  0  0  0  0  0  2\nline two\nline three\n");
    pc.type(vpc::key::space);
    show_help_page(table, 0);
    EXPECT_EQ(pc.row_text(2).substr(5, 10), std::string(10, ' '));
    EXPECT_EQ(pc.character(1, 4), 0xDA);
}

TEST_F(HelpFile, ScoreAnalysisShowsPageOneOnF9) {
    make_window(4, "", 1, 1, 23, 77, 1);
    load("  2  3  0  0  0  0  0  0  0  2  3\npage zero\npage one\n");
    // F9 opens page 1, the first space closes it and the second leaves page 0. Were F9 ignored,
    // the first space would end the call and leave keys unread.
    pc.type(vpc::key::f9);
    pc.pause(1);
    pc.type(vpc::key::space);
    pc.pause(1);
    pc.type(vpc::key::space);
    show_help_pages(table);
    EXPECT_EQ(pc.row_text(2).substr(2, 9), "page zero");
    EXPECT_TRUE(pc.script_done());
}

TEST_F(HelpFile, TheMenuMakesAndReleasesItsOwnWindow) {
    load("  2  0  0  0  0  0  0  0  0  2\nmenu help\n", 75);
    pc.type(vpc::key::space);
    show_menu_help_page(table);
    EXPECT_EQ(pc.row_text(4).substr(8, 9), "menu help");
    EXPECT_EQ(pc.character(3, 7), 0xDA);
    // A null save buffer shows that window 4 was released after use.
    EXPECT_EQ(window_library.windows[4].save_buffer, nullptr);
}

TEST_F(HelpFile, AMissingFileStopsTheProgram) {
    table = make_help_table("zol_m.hlp", 50);
    // The message is expected in row 0, so the cursor is put there first. HELP_FILE is literal
    // text in it, not the file's name.
    vpc::bios_set_cursor(0, 0);
    EXPECT_EQ(exit_status_of([&] { help_file(table); }), 99);
    EXPECT_EQ(pc.row_text(0).substr(0, 33), "ERROR : can't open file HELP_FILE");
}

}  // namespace

}  // namespace zol
