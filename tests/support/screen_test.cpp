/*
 * Checks start-up by video mode, the error exit's screen output, character lookup, key reading and
 * the printer check. Results are read back from the emulated text screen and BIOS cursor. Code
 * that ends the program runs inside exit_status_of, which hands back the status so the test can go
 * on to inspect the screen.
 */
#include "support/screen.h"

#include <string>

#include "platform/vpc.h"
#include "support/check_printer.h"
#include "support/error_exit.h"
#include "tests/common/machine_fixture.h"

namespace zol {

namespace {

class Screen : public MachineTest {};

TEST_F(Screen, TheVideoModeChoosesTheTextSegment) {
    // Mode 7 is monochrome text, with its memory at B000; modes 2 and 3 are 80-column text at
    // B800.
    for (int mode : {2, 3, 7}) {
        start(plain_windows, mode);
        EXPECT_EQ(screen_segment, mode == 7 ? 0xB000 : 0xB800) << mode;
        EXPECT_EQ(screen_base, vpc::video_segment(screen_segment));
    }
}

TEST_F(Screen, AnyOtherModeStopsTheProgramAtStartUp) {
    for (int mode : {1, 4}) {
        start(plain_windows, mode);
        EXPECT_EQ(exit_status_of([] { start_screen(false); }), 99) << mode;
    }
    start(plain_windows, 1);
    exit_status_of([] { start_screen(false); });
    EXPECT_EQ(pc.row_text(0).substr(0, 49), "ERROR : video must be in 80 column text mode MAIN");
    // Rows 0 and 22 are the first and last of the 23 copies of the message.
    EXPECT_EQ(pc.row_text(22), pc.row_text(0));
}

TEST_F(Screen, ErrorExitWritesTwentyThreeLinesFromTheCursor) {
    put_text_at(5, 0, "old text", 7);
    EXPECT_EQ(exit_status_of([] { error_exit(ErrorCode::cannot_open, "HELP_FILE"); }), 99);
    const std::string line = "ERROR : can't open file HELP_FILE";
    for (int r = 0; r < 23; ++r) {
        EXPECT_EQ(pc.row_text(r), line + std::string(80 - line.size(), ' ')) << r;
    }
    EXPECT_EQ(pc.row_text(23), std::string(80, ' '));
    // The last line also ends with a line feed, so the cursor rests on row 23, below the text.
    EXPECT_EQ(vpc::bios_cursor_row(), 23);
}

TEST_F(Screen, ErrorLinesFromLowerDownScrollTheScreen) {
    vpc::bios_set_cursor(10, 5);
    exit_status_of([] { error_exit(ErrorCode::io_error, "READ_FILE"); });
    const std::string line = "ERROR : I/O error READ_FILE";
    EXPECT_EQ(pc.row_text(0), std::string(80, ' '));
    // 23 lines from row 10 leave the cursor at row 33, nine past the last row, 24. The screen
    // scrolls by nine, so the first line lands on row 1, still indented by the starting column 5.
    EXPECT_EQ(pc.row_text(1).substr(0, 5 + line.size()), "     " + line);
    for (int r = 2; r < 24; ++r)
        EXPECT_EQ(pc.row_text(r).substr(0, line.size()), line) << r;
    EXPECT_EQ(pc.row_text(24), std::string(80, ' '));
}

TEST_F(Screen, CharPosition) {
    EXPECT_EQ(char_position("abdf", 'd'), 3);
    EXPECT_EQ(char_position("abdf", 'a'), 1);
    EXPECT_EQ(char_position("abdf", 'x'), 0);
    EXPECT_EQ(char_position("", 'x'), 0);
    // Positions count from 1 and 0 means absent. The terminator does not count as a character,
    // unlike with strchr.
    EXPECT_EQ(char_position("abc", '\0'), 0);
}

TEST_F(Screen, ReadKeyModes) {
    pc.type(vpc::key::f1);
    pc.type(vpc::key::enter);
    // Mode 1 only reports whether a key waits; F1 stays queued for the mode 0 read that follows.
    EXPECT_EQ(read_key(1), 1);
    EXPECT_EQ(read_key(0), 59 << 8);
    // Scan code in the high byte, character in the low one; F1 above has no character, so its low
    // byte is 0.
    EXPECT_EQ(read_key(0), 28 << 8 | 13);
    EXPECT_EQ(read_key(1), 0);
    EXPECT_EQ(read_key(5), 5);
}

int space_waits = 0;
void note_wait() {
    ++space_waits;
}

TEST_F(Screen, CheckPrinterReportsBusyBeforeNotSelected) {
    struct Case {
        std::uint8_t status;
        int result;
        const char* message;
    };
    make_window(9, "", 8, 20, 12, 60, 1);
    show_window(9);
    set_wait_for_space(note_wait);
    // 0x80 set means not busy and 0x10 means selected. 0x00 fails both tests and must report busy,
    // which fixes the order of the checks.
    for (Case c : {Case{0x90, 0, nullptr}, Case{0x10, -1, "     PRINTER BUSY"},
                   Case{0x00, -1, "     PRINTER BUSY"}, Case{0x80, -1, " PRINTER NOT SELECTED"}}) {
        // Wipes the previous case's message, so it cannot satisfy this one.
        clear_window(9);
        space_waits = 0;
        pc.printer = c.status;
        EXPECT_EQ(check_printer(), c.result) << int{c.status};
        EXPECT_EQ(space_waits, c.result == 0 ? 0 : 1);
        if (c.message == nullptr) {
            EXPECT_EQ(row(10, 23, 23), std::string(23, ' '));
            continue;
        }
        const std::string message = c.message;
        EXPECT_EQ(row(10, 23, static_cast<int>(message.size())), message);
        EXPECT_EQ(attr(10, 23), 4);
        EXPECT_EQ(row(11, 23, 23), "<Space Bar to Continue>");
    }
}

}  // namespace

}  // namespace zol
