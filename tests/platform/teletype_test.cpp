/*
 * Drives the teletype output on a headless machine and checks the characters, attributes, pixels
 * and cursor it leaves behind. Each fixture test gets its own backend, attached before the body
 * runs, because the BIOS and DOS calls name no machine and work on the attached one. Text results
 * are read straight from video memory, graphics results from the CGA buffer and the machine's own
 * records of characters and labels.
 */
#include "platform/teletype.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cga.h"
#include "platform/headless.h"
#include "platform/vpc.h"

namespace zol {

namespace {

class Teletype : public ::testing::Test {
  protected:
    void SetUp() override { vpc::attach(&pc); }
    // Runs before the fixture's members are destroyed, so the backend is detached while it still
    // exists.
    void TearDown() override { vpc::attach(nullptr); }

    const std::uint8_t* page() { return vpc::video_segment(vpc::colour_segment); }
    std::string row(int r) {
        std::string text;
        // A cell is two bytes, character then attribute, so a row is 160 bytes and only the even
        // ones are text.
        for (int c = 0; c < 80; ++c)
            text += static_cast<char>(page()[r * 160 + c * 2]);
        return text;
    }

    vpc::HeadlessBackend pc;
};

TEST_F(Teletype, WrapsAtColumn80AndScrollsAtTheBottomRow) {
    vpc::bios_set_cursor(24, 0);
    vpc::dos_write("top line\n");
    EXPECT_EQ(row(23).substr(0, 8), "top line");
    EXPECT_EQ(row(24), std::string(80, ' '));
    // The line feed has left the cursor at column 0 of row 24. Eighty characters fill that row,
    // the wrap scrolls it to row 23, and the other five end with the cursor at column 5.
    vpc::dos_write(std::string(85, 'x'));
    EXPECT_EQ(row(23), std::string(80, 'x'));
    EXPECT_EQ(row(24).substr(0, 6), "xxxxx ");
    EXPECT_EQ(row(22).substr(0, 8), "top line");
    EXPECT_EQ(vpc::bios_cursor_row(), 24);
    EXPECT_EQ(vpc::bios_cursor_column(), 5);
}

TEST_F(Teletype, CarriageReturnBackspaceAndBellMoveWithoutWriting) {
    // The return puts X over the a and leaves column 1; the first backspace goes to column 0 and
    // the second stays there.
    vpc::dos_write("abc\rX\b\b");
    EXPECT_EQ(row(0).substr(0, 3), "Xbc");
    EXPECT_EQ(vpc::bios_cursor_column(), 0);
    vpc::dos_write("\a");
    EXPECT_EQ(row(0).substr(0, 3), "Xbc");
}

TEST_F(Teletype, KeepsTheAttributeOfTheCellItWritesOver) {
    vpc::video_segment(vpc::colour_segment)[1] = 0x1F;
    vpc::dos_write("A");
    EXPECT_EQ(page()[0], 'A');
    EXPECT_EQ(page()[1], 0x1F);
}

TEST_F(Teletype, ScrollWindowMovesOnlyItsRectangleAndFillsWithTheAttribute) {
    for (int r = 0; r < 5; ++r) {
        vpc::bios_set_cursor(r, 0);
        vpc::dos_write(std::string(10, static_cast<char>('0' + r)));
    }
    // One line up, rows 1 to 3, columns 2 to 5, both ends included. Row 3 has nothing below it
    // inside the window, so its four cells become blanks in 0x70.
    vpc::bios_scroll_up(1, 1, 2, 3, 5, 0x70);
    EXPECT_EQ(row(1).substr(0, 10), "1122221111");
    EXPECT_EQ(row(2).substr(0, 10), "2233332222");
    EXPECT_EQ(row(3).substr(0, 10), "33    3333");
    EXPECT_EQ(page()[3 * 160 + 2 * 2 + 1], 0x70);
    EXPECT_EQ(row(4).substr(0, 10), "4444444444");
    // A count of 0 blanks the whole window instead of moving it.
    vpc::bios_scroll_up(0, 0, 0, 24, 79, 7);
    EXPECT_EQ(row(0), std::string(80, ' '));
}

TEST_F(Teletype, DrawsTextInColourThreeOnA40ColumnGridInMode4) {
    vpc::bios_set_mode(4);
    vpc::bios_set_cursor(1, 39);
    vpc::dos_write("AB");
    const std::uint8_t* cga = vpc::machine().cga_buffer();
    int ink = 0;
    for (int y = 8; y < 16; ++y) {
        // Characters are 8 by 8 pixels, so row 1, column 39 covers x 312 to 319 and y 8 to 15. The
        // B wraps to row 2.
        for (int x = 312; x < 320; ++x) {
            const int colour = vpc::cga_get_pixel(cga, x, y);
            EXPECT_TRUE(colour == 0 || colour == 3);
            ink += colour == 3;
        }
    }
    EXPECT_GT(ink, 8);  // the A at column 39
    EXPECT_EQ(vpc::bios_cursor_row(), 2);
    EXPECT_EQ(vpc::bios_cursor_column(), 1);
}

// A line feed on the bottom row scrolls the picture up one text row, the lettering named in it
// too; lettering scrolled off the top is gone.
TEST_F(Teletype, ALineFeedAtTheBottomScrollsThePictureAndItsLettering) {
    vpc::bios_set_mode(4);
    vpc::label_picture(80, 172, 1, "MOTTO");
    vpc::label_picture(10, 0, 3, "TOP");
    vpc::bios_set_cursor(24, 0);
    vpc::dos_write("\n");
    const auto& labels = vpc::machine().picture_labels;
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "MOTTO");
    EXPECT_EQ(labels[0].x, 80);
    // One text row is 8 pixels: 172 becomes 164, while TOP at 0 would land at -8 and is dropped.
    EXPECT_EQ(labels[0].y, 164);
}

// A cursor set off the page goes to the nearest cell of it, as the BIOS keeps it, and the next
// character is written there; a damaged file's row or column can then never reach past the
// page. The machine's own cursor fields are checked again by the teletype itself.
TEST_F(Teletype, ACursorOffThePageIsKeptOnItAndWritesLandThere) {
    struct Case {
        int mode, row, column, kept_row, kept_column;
    };
    for (const Case& c :
         {Case{3, 9999, 3, 24, 3}, Case{3, 5, 9999, 5, 79}, Case{3, -7, -1, 0, 0},
          Case{3, 25, 78, 24, 78}, Case{7, 40000, 12, 24, 12}, Case{4, 3, 60, 3, 39}}) {
        SCOPED_TRACE(std::to_string(c.mode) + ": " + std::to_string(c.row) + ", " +
                     std::to_string(c.column));
        // The mode comes first because it sets the width the cursor is held to: column 60 fits in
        // mode 3 but becomes 39 in mode 4.
        vpc::bios_set_mode(c.mode);
        vpc::bios_set_cursor(c.row, c.column);
        EXPECT_EQ(vpc::bios_cursor_row(), c.kept_row);
        EXPECT_EQ(vpc::bios_cursor_column(), c.kept_column);
        vpc::bios_teletype('Z');
        if (c.mode == 4) {
            EXPECT_EQ(vpc::machine().graphics_text[c.kept_row * 40 + c.kept_column], 'Z');
        } else {
            const std::uint8_t* text = vpc::machine().text_page();
            EXPECT_EQ(text[(c.kept_row * 80 + c.kept_column) * 2], 'Z');
        }
    }
    // Writing the fields directly bypasses the limits of bios_set_cursor. Row 1048576 comes back
    // as 24 and the negative column as 0, so Q lands there and the cursor moves on to 1.
    vpc::Machine raw;
    raw.cursor_row = 1 << 20;
    raw.cursor_column = -(1 << 20);
    vpc::teletype_output(raw, 'Q');
    EXPECT_EQ(raw.text_page()[(24 * 80) * 2], 'Q');
    EXPECT_EQ(raw.cursor_row, 24);
    EXPECT_EQ(raw.cursor_column, 1);
}

TEST_F(Teletype, SettingAModeClearsItsMemory) {
    vpc::dos_write("text");
    vpc::bios_set_mode(4);
    const std::uint8_t* cga = vpc::machine().cga_buffer();
    for (std::size_t i = 0; i < vpc::cga_buffer_size; ++i)
        ASSERT_EQ(cga[i], 0) << i;
    vpc::bios_set_mode(3);
    // Cleared text memory holds spaces with attribute 7, not zeros as in graphics.
    EXPECT_EQ(row(0), std::string(80, ' '));
    EXPECT_EQ(page()[1], 7);
}

}  // namespace

}  // namespace zol
