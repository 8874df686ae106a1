#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "intro/intro_run.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "support/program.h"
#include "tests/common/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
namespace key = vpc::key;

// Page p's interior starts at screen row 7, column 5.
std::string page_row(const vpc::HeadlessBackend& pc, int k) {
    return pc.row_text(7 + k).substr(5, 71);
}

class Introduction : public ::testing::Test {
  protected:
    int run() { return run_program(pc, plain_windows, intro_main); }
    void run_to_wait() { EXPECT_THROW(run(), vpc::InputExhausted); }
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

TEST_F(Introduction, ThePageTextKeepsItsMarkup) {
    use_shipped_pages();
    run_to_wait();
    // "        {SPACE BAR} next page" on the page's eleventh line.
    EXPECT_EQ(page_row(pc, 10).substr(0, 29), "        SPACE BAR next page  ");
    EXPECT_EQ(pc.attribute(17, 13), 0x70);
    EXPECT_EQ(pc.attribute(17, 23), 7);
    EXPECT_EQ(page_row(pc, 2).substr(0, 9), " ZOL MATH");
    EXPECT_EQ(pc.character(6, 4), 0xDA);
    EXPECT_EQ(pc.character(18, 76), 0xD9);
}

TEST_F(Introduction, TheSpaceBarAfterTheLastPageAndEscapeAnywhereEndTheTour) {
    use_shipped_pages();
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
    EXPECT_EQ(run(), -99);
}

TEST_F(Introduction, AMissingFileStopsTheProgram) {
    EXPECT_EQ(run(), 99);
    EXPECT_EQ(pc.row_text(0).substr(0, 34), "ERROR : can't open file HELP_FILE ");
}

}  // namespace
