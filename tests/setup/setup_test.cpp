#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/score_file.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "setup/setup_run.h"
#include "support/program.h"
#include "tests/common/scratch_folder.h"

namespace zol::setup {

namespace {

namespace key = vpc::key;

const std::string sixty_zeros(60, '0');

std::string fresh_file_of(const std::string& name) {
    return name + "\r\n3600\r\n3600\r\n0\r\n99\r\n" + sixty_zeros;
}

// A score file in the middle of a test run, which the name entry must leave alone or replace.
const std::string old_file =
    "Old Name\r\n1234\r\n1234\r\n1\r\n99\r\n" + std::string(30, '3') + std::string(30, '0');

class NameEntryProgram : public ::testing::Test {
  protected:
    int run() { return run_program(pc, plain_windows, setup_main); }
    // Runs until the program waits for a key the script does not hold: the screen it shows then
    // is the one the student sees.
    void run_to_wait() { EXPECT_THROW(run(), vpc::InputExhausted); }
    void type_keys(const std::vector<std::uint16_t>& keys) {
        for (std::uint16_t k : keys)
            pc.type(k);
    }
    bool score_file_exists() const { return std::filesystem::exists(score_file_name); }
    // The 22 cells of the name field, screen row 22, columns 38 to 59.
    std::string field() const { return pc.row_text(22).substr(38, 22); }

    ScratchFolder folder;
    vpc::HeadlessBackend pc;
};

TEST_F(NameEntryProgram, ShowsTheExplanationAndTheNoYesQuestion) {
    run_to_wait();
    EXPECT_EQ(pc.row_text(0).substr(23, 31), " ZOL MATH - [Clear Score File] ");
    EXPECT_EQ(pc.character(0, 0), 0xDA);
    EXPECT_EQ(pc.row_text(6).substr(9, 61),
              "This function allows the user to clear the score file of any ");
    EXPECT_EQ(pc.row_text(8).substr(9, 24), "previously entered data.");
    EXPECT_EQ(pc.row_text(10).substr(9, 43), "It will also reset the timer to 60 minutes.");
    EXPECT_EQ(pc.row_text(13).substr(9, 63),
              "Enter 'Y' to clear score file and enter your name, or enter 'N'");
    EXPECT_EQ(pc.row_text(15).substr(9, 54),
              "to return to the Menu without changing the score file.");
    EXPECT_EQ(pc.attribute(6, 9), 3);
    EXPECT_EQ(pc.row_text(7), pc.row_text(11));  // the blank lines in between
    EXPECT_EQ(pc.row_text(22).substr(1, 38), " Clear score file : No[X]  or  Yes[ ] ");
    EXPECT_EQ(pc.attribute(22, 24), 3);
    EXPECT_EQ(pc.attribute(22, 23), 7);
}

TEST_F(NameEntryProgram, TheMarkMovesWithSpaceAndTheArrowsAndWrapsRound) {
    struct Case {
        std::vector<std::uint16_t> keys;
        bool on_yes;
    };
    const Case cases[] = {
        {{key::space}, true}, {{key::space, key::space}, false},
        {{key::right}, true}, {{key::right, key::right}, false},
        {{key::left}, true},  {{key::escape, key::f1, vpc::ascii_key('q')}, false},
    };
    for (const Case& c : cases) {
        pc = vpc::HeadlessBackend{};
        type_keys(c.keys);
        run_to_wait();
        EXPECT_EQ(pc.row_text(22).substr(24, 1), c.on_yes ? " " : "X") << c.keys.size();
        EXPECT_EQ(pc.row_text(22).substr(36, 1), c.on_yes ? "X" : " ") << c.keys.size();
    }
}

TEST_F(NameEntryProgram, NoLeavesTheScoreFileByteForByte) {
    const std::vector<std::vector<std::uint16_t>> ways_to_no = {
        {vpc::ascii_key('n')},
        {vpc::ascii_key('N')},
        {key::enter},
        {key::space, key::space, key::enter},
        {key::right, key::left, key::enter},
        {key::escape, key::enter},  // Escape does nothing at the question
    };
    for (const auto& keys : ways_to_no) {
        write_file(score_file_name, old_file);
        pc = vpc::HeadlessBackend{};
        type_keys(keys);
        EXPECT_EQ(run(), -99);
        EXPECT_TRUE(pc.script_done());
        EXPECT_EQ(read_whole_file(score_file_name), old_file);
    }
}

TEST_F(NameEntryProgram, YesAsksForTheName) {
    const std::vector<std::vector<std::uint16_t>> ways_to_yes = {
        {vpc::ascii_key('y')},    {vpc::ascii_key('Y')},   {key::space, key::enter},
        {key::right, key::enter}, {key::left, key::enter},
    };
    for (const auto& keys : ways_to_yes) {
        pc = vpc::HeadlessBackend{};
        type_keys(keys);
        run_to_wait();
        EXPECT_EQ(pc.row_text(22).substr(18, 20), "Enter Student Name: ");
        EXPECT_EQ(field(), std::string(22, ' '));
        // The explanation is gone: window 0 was cleared for the name.
        EXPECT_EQ(pc.row_text(6), "\xB3" + std::string(77, ' ') + "\xB3 ");
    }
}

TEST_F(NameEntryProgram, ANameWithEnterWritesAFreshFile) {
    write_file(score_file_name, old_file);
    pc.type(vpc::ascii_key('y'));
    pc.type_text("Maria Lopez");
    pc.type(key::enter);
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(read_whole_file(score_file_name), fresh_file_of("Maria Lopez"));
    EXPECT_EQ(pc.row_text(14).substr(32, 15), "U P D A T I N G");
    EXPECT_EQ(pc.attribute(14, 32), 12);
}

// Extra time: the launcher's setting gives the fresh file its minutes and the explanation says
// so; a setting outside 30-240 whole minutes gives the hour.
TEST_F(NameEntryProgram, TheTestMinutesSettingGivesTheFreshFileItsTime) {
    struct Case {
        const char* setting;
        const char* seconds;
        const char* minutes;
    };
    const Case cases[] = {{"90", "5400", "90"},  {"240", "14400", "240"}, {"30", "1800", "30"},
                          {"29", "3600", "60"},  {"241", "3600", "60"},   {"90x", "3600", "60"},
                          {" 90", "3600", "60"}, {"", "3600", "60"},      {"-90", "3600", "60"},
                          {"0090", "3600", "60"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        setenv(test_minutes_variable, c.setting, 1);
        pc = vpc::HeadlessBackend{};
        pc.type(vpc::ascii_key('y'));
        pc.type_text("Ana Ruiz");
        pc.type(key::enter);
        EXPECT_EQ(run(), -99);
        EXPECT_EQ(read_whole_file(score_file_name), std::string("Ana Ruiz\r\n") + c.seconds +
                                                        "\r\n" + c.seconds + "\r\n0\r\n99\r\n" +
                                                        sixty_zeros);
        pc = vpc::HeadlessBackend{};
        run_to_wait();
        const std::string line =
            std::string("It will also reset the timer to ") + c.minutes + " minutes. ";
        EXPECT_EQ(pc.row_text(10).substr(9, line.size()), line);
    }
    unsetenv(test_minutes_variable);
}

// "C L E A R I N G" only flashes, but the student must see it: a screen shows it before the
// name field comes.
TEST_F(NameEntryProgram, TheClearingNoticeReachesTheScreen) {
    pc.keep_screens = true;
    pc.type(vpc::ascii_key('y'));
    run_to_wait();
    int shown_at = -1;
    for (std::size_t k = 0; k < pc.screens.size(); ++k) {
        if (pc.screens[k].find("C L E A R I N G") != std::string::npos)
            shown_at = static_cast<int>(k);
    }
    ASSERT_GE(shown_at, 0);
    EXPECT_EQ(pc.screens[static_cast<std::size_t>(shown_at)].find("Enter Student Name"),
              std::string::npos);
    EXPECT_EQ(pc.screen_text().find("C L E A R I N G"), std::string::npos);
}

// The code page's letters are name characters: typed as the terminal gives them (scan code
// 0, the code page's byte), they stand in the field and go to the file as those bytes.
TEST_F(NameEntryProgram, AccentedLettersAreKeptInCodePage437) {
    pc.type(vpc::ascii_key('y'));
    pc.type_text("Jos");
    pc.type(0x0082);  // é
    pc.type_text(" N");
    pc.type(0x00A3);  // ú
    pc.type(0x00A4);  // ñ
    pc.type_text("ez");
    run_to_wait();
    EXPECT_EQ(field(),
              "Jos\x82 N\xA3\xA4"
              "ez" +
                  std::string(12, ' '));

    pc = vpc::HeadlessBackend{};
    pc.type(vpc::ascii_key('y'));
    for (const int letter : {0x0080, 0x0099, 0x009A, 0x00A5, 0x00E1})  // Ç Ö Ü Ñ ß
        pc.type(static_cast<std::uint16_t>(letter));
    pc.type(key::enter);
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(read_whole_file(score_file_name), fresh_file_of("\x80\x99\x9A\xA5\xE1"));
}

TEST_F(NameEntryProgram, OneCharacterAndEnter) {
    pc.type(vpc::ascii_key('y'));
    pc.type_text("Q");
    pc.type(key::enter);
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(read_whole_file(score_file_name), fresh_file_of("Q"));
}

TEST_F(NameEntryProgram, TheTwentySecondCharacterEndsTheEntry) {
    const std::string name = "Abcdefghij Klmnopqrstu";  // 22 characters
    ASSERT_EQ(name.size(), 22u);
    pc.type(vpc::ascii_key('y'));
    pc.type_text(name);
    pc.pause(1000);
    pc.type_text("z");  // never read: the file is written before it
    EXPECT_EQ(run(), -99);
    EXPECT_FALSE(pc.script_done());
    EXPECT_EQ(read_whole_file(score_file_name), fresh_file_of(name));
}

TEST_F(NameEntryProgram, TwentyOneCharactersStillWaitForMore) {
    pc.type(vpc::ascii_key('y'));
    pc.type_text(std::string(21, 'w'));
    run_to_wait();
    EXPECT_EQ(field(), std::string(21, 'w') + " ");
    EXPECT_FALSE(score_file_exists());
}

TEST_F(NameEntryProgram, BackspaceRemovesTheLastCharacter) {
    pc.type(vpc::ascii_key('y'));
    pc.type(key::backspace);  // on an empty field: nothing to remove
    pc.type_text("abc");
    pc.type(key::backspace);
    run_to_wait();
    EXPECT_EQ(field(), "ab" + std::string(20, ' '));

    pc = vpc::HeadlessBackend{};
    pc.type(vpc::ascii_key('y'));
    pc.type(key::backspace);
    pc.type_text("abc");
    pc.type(key::backspace);
    pc.type_text("d");
    pc.type(key::enter);
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(read_whole_file(score_file_name), fresh_file_of("abd"));
}

TEST_F(NameEntryProgram, CursorAndFunctionKeysEraseLikeBackspace) {
    pc.type(vpc::ascii_key('y'));
    pc.type(key::left);  // nothing typed yet
    pc.type_text("xyz");
    pc.type(key::f1);
    pc.type(key::down);
    run_to_wait();
    EXPECT_EQ(field(), "x" + std::string(21, ' '));

    pc = vpc::HeadlessBackend{};
    pc.type(vpc::ascii_key('y'));
    pc.type_text("xyz");
    pc.type(key::f1);
    pc.type_text("w");
    pc.type(key::enter);
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(read_whole_file(score_file_name), fresh_file_of("xyw"));
}

// Tab, control characters and the codes 123 and above are no part of a name: neither the field
// nor the name changes, and the next letter lands right after the last one taken.
TEST_F(NameEntryProgram, KeysOutsideTheNameCharactersAreIgnoredWithoutEcho) {
    const std::vector<std::uint16_t> refused = {key::tab,
                                                vpc::ascii_key('{'),
                                                vpc::ascii_key('|'),
                                                vpc::ascii_key('}'),
                                                vpc::ascii_key('~'),
                                                0x0E7F /* Delete */,
                                                0x1E01 /* Ctrl-A */,
                                                0x00F8 /* code 248, ° */,
                                                0x009C /* £ */,
                                                0x00B3 /* a box line */};
    pc.type(vpc::ascii_key('y'));
    pc.type_text("ab");
    type_keys(refused);
    run_to_wait();
    EXPECT_EQ(field(), "ab" + std::string(20, ' '));

    pc = vpc::HeadlessBackend{};
    pc.type(vpc::ascii_key('y'));
    pc.type_text("ab");
    type_keys(refused);
    pc.type_text("@c");  // `@` is a name character
    pc.type(key::enter);
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(read_whole_file(score_file_name), fresh_file_of("ab@c"));
}

TEST_F(NameEntryProgram, EnterOnAnEmptyFieldAsksAgain) {
    pc.type(vpc::ascii_key('y'));
    pc.type(key::enter);
    run_to_wait();
    EXPECT_EQ(pc.row_text(6).substr(9, 20), "This function allows");
    EXPECT_EQ(pc.row_text(22).substr(1, 38), " Clear score file : No[X]  or  Yes[ ] ");

    pc = vpc::HeadlessBackend{};
    pc.type(vpc::ascii_key('y'));
    pc.type_text("ab");
    pc.type(key::backspace);
    pc.type(key::backspace);
    pc.type(key::enter);
    pc.type(vpc::ascii_key('n'));
    EXPECT_EQ(run(), -99);
    EXPECT_TRUE(pc.script_done());
    EXPECT_FALSE(score_file_exists());

    // The second round starts with an empty name, not with what was typed before.
    pc = vpc::HeadlessBackend{};
    pc.type(vpc::ascii_key('y'));
    pc.type(key::enter);
    pc.type(vpc::ascii_key('y'));
    pc.type_text("Kim");
    pc.type(key::enter);
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(read_whole_file(score_file_name), fresh_file_of("Kim"));
}

TEST_F(NameEntryProgram, EscapeDuringTheNameLeavesTheFile) {
    write_file(score_file_name, old_file);
    pc.type(vpc::ascii_key('y'));
    pc.type_text("Half a na");
    pc.type(key::escape);
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(read_whole_file(score_file_name), old_file);
}

TEST_F(NameEntryProgram, AMonochromeDisplayWorksAndOtherModesStop) {
    pc.mode = 7;
    pc.type(vpc::ascii_key('y'));
    pc.type_text("Mono");
    pc.type(key::enter);
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(read_whole_file(score_file_name), fresh_file_of("Mono"));

    pc = vpc::HeadlessBackend{};
    pc.mode = 1;
    EXPECT_EQ(run(), 99);
    EXPECT_EQ(pc.row_text(0).substr(0, 49), "ERROR : video must be in 80 column text mode MAIN");
}

TEST_F(NameEntryProgram, AFolderThatTakesNoFileEndsWithTheWriteError) {
    std::filesystem::create_directory("gone");
    std::filesystem::current_path("gone");
    std::filesystem::remove(std::filesystem::current_path());
    pc.type(vpc::ascii_key('y'));
    pc.type_text("Lee");
    pc.type(key::enter);
    EXPECT_EQ(run(), 99);
    // The 23 lines start at the cursor and scroll the screen.
    for (int r = 2; r < 24; ++r)
        EXPECT_EQ(pc.row_text(r).substr(0, 36), "ERROR : can't open file WRITE_SCORES") << r;
    std::filesystem::current_path(folder.path());
}

}  // namespace

}  // namespace zol::setup
