// The name entry as the launcher starts it for a new student: the name field at once, no clear
// question.
#include <gtest/gtest.h>
#include <stdlib.h>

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
    void run_to_wait_for_name() { EXPECT_THROW(run(), vpc::InputExhausted); }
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

// The classroom server names the account: the field starts with it, in code page 437, and the
// student takes it with Enter or changes it.
class GivenName : public FirstUse {
  protected:
    void given(const char* name) { ::setenv(given_name_variable, name, 1); }
    ~GivenName() override { ::unsetenv(given_name_variable); }
};

TEST_F(GivenName, FillsTheFieldAndStaysEditable) {
    given("Jos\u00e9 N\u00fa\u00f1ez");
    run_to_wait_for_name();
    EXPECT_EQ(pc.row_text(22).substr(38, 22),
              "Jos\x82 N\xA3\xA4"
              "ez" +
                  std::string(12, ' '));

    pc = vpc::HeadlessBackend{};
    pc.type(key::enter);
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(read_whole_file(score_file_name),
              "Jos\x82 N\xA3\xA4"
              "ez\r\n3600\r\n3600\r\n0\r\n99\r\n" +
                  std::string(60, '0'));

    // Two characters rubbed out and others typed; once emptied and Enter pressed, the field
    // waits empty instead of filling itself again.
    std::filesystem::remove(score_file_name);
    pc = vpc::HeadlessBackend{};
    pc.type(key::backspace);
    pc.type(key::backspace);
    pc.type_text("Ez");
    pc.type(key::enter);
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(read_whole_file(score_file_name).substr(0, 12),
              "Jos\x82 N\xA3\xA4"
              "Ez\r\n");

    pc = vpc::HeadlessBackend{};
    for (int k = 0; k < 10; ++k)
        pc.type(key::backspace);
    pc.type(key::enter);
    run_to_wait_for_name();
    EXPECT_EQ(pc.row_text(22).substr(38, 22), std::string(22, ' '));
}

TEST_F(GivenName, TakesWhatTheFieldAndTheCodePageHold) {
    // Letters the code page lacks (Ł, €) are left out, and a long name is cut to the field.
    given("\u0141ukasz \u20ac Wi\u015bniewski-Kowalczyk");
    run_to_wait_for_name();
    const std::string shown = "ukasz  Winiewski-Kowal";
    ASSERT_EQ(shown.size(), 22u);
    EXPECT_EQ(pc.row_text(22).substr(38, 22), shown);
    // A full field takes no more letters; Enter writes it.
    pc = vpc::HeadlessBackend{};
    pc.type_text("xy");
    pc.type(key::enter);
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(read_whole_file(score_file_name).substr(0, 24), shown + "\r\n");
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
