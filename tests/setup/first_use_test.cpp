// The name entry as the launcher starts it for a new student: the name field at once, no clear
// question.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "formats/score_file.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "setup/setup_run.h"
#include "support/program.h"
#include "tests/common/scratch_folder.h"

namespace zol::setup {

namespace {

namespace key = vpc::key;

class FirstUse : public ::testing::Test {
  protected:
    int run() { return run_program(pc, plain_windows, setup_first_use_main); }
    std::string screen() const {
        std::string all;
        for (int r = 0; r < 25; ++r)
            all += pc.row_text(r) + "\n";
        return all;
    }
    bool score_file_exists() const { return std::filesystem::exists(score_file_name); }

    ScratchFolder folder;
    vpc::HeadlessBackend pc;
};

TEST_F(FirstUse, GoesStraightToTheNameField) {
    EXPECT_THROW(run(), vpc::InputExhausted);
    EXPECT_EQ(pc.row_text(0).substr(25, 27), " ZOL MATH - [Student Name] ");
    EXPECT_EQ(pc.row_text(6).substr(9, 20), "Welcome to ZOL MATH.");
    EXPECT_EQ(pc.row_text(8).substr(9, 67),
              "Type your name and press Enter; the Menu comes next.  <ESC> leaves.");
    EXPECT_EQ(pc.attribute(6, 9), 3);
    EXPECT_EQ(pc.row_text(22).substr(18, 20), "Enter Student Name: ");
    EXPECT_EQ(pc.row_text(22).substr(38, 22), std::string(22, ' '));
    EXPECT_EQ(screen().find("Clear"), std::string::npos) << screen();
    EXPECT_EQ(screen().find("No["), std::string::npos) << screen();
}

TEST_F(FirstUse, TheNameWritesAFreshFileAndAnEmptyFieldWaitsForIt) {
    // Enter on the empty field, then a name typed, rubbed out and typed again.
    pc.type(key::enter);
    pc.type_text("Pat");
    pc.type(key::backspace);
    pc.type_text("m Lee");
    pc.type(key::enter);
    EXPECT_EQ(run(), -99);
    EXPECT_TRUE(pc.script_done());
    EXPECT_EQ(read_whole_file(score_file_name),
              "Pam Lee\r\n3600\r\n3600\r\n0\r\n99\r\n" + std::string(60, '0'));
}

TEST_F(FirstUse, EscapeLeavesWithoutAFile) {
    for (const char* typed : {"", "Half a na"}) {
        pc = vpc::HeadlessBackend{};
        pc.type_text(typed);
        pc.type(key::escape);
        EXPECT_EQ(run(), -99) << typed;
        EXPECT_FALSE(score_file_exists()) << typed;
    }
}

}  // namespace

}  // namespace zol::setup
