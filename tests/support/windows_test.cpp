/*
 * Checks window drawing, text output, markup, saving and restoring of the screen beneath, and key
 * input, by comparing screen cells and the window table's fields. A window is made, then shown,
 * before text goes into it. Cursor positions count from 0 inside the edges, so the screen cell is
 * the window's top or left plus one plus the cursor value. Markup state lives in the library
 * rather than in a window, so it carries over from one window to another.
 */
#include <string>

#include "platform/vpc.h"
#include "support/screen.h"
#include "tests/common/machine_fixture.h"
#include "tests/common/param_name.h"

namespace zol {

namespace {

class Windows : public MachineTest {};

TEST_F(Windows, TextStartsInsideTheEdgesWithOrWithoutBorder) {
    make_window(1, "", 5, 10, 10, 40, 0);
    show_window(1);
    window_puts(1, "AB", 3);
    EXPECT_EQ(row(6, 11, 2), "AB");
    EXPECT_EQ(attr(6, 11), 3);
    // The edge cells stay reserved even without a border, so row 5 is blank and text begins at row
    // 6, column 11.
    EXPECT_EQ(row(5, 10, 3), "   ");
}

TEST_F(Windows, BorderAndCentredTitle) {
    make_window(6, " SESSION STATUS ", 13, 10, 23, 62, 1);
    show_window(6);
    // Columns 11 to 61 give 51 cells between the corners. The title takes 16, leaving 35: 17 on
    // the left, and the odd one goes to the right, making 18.
    EXPECT_EQ(row(13, 10, 53), "\xDA" + std::string(17, '\xC4') + " SESSION STATUS " +
                                   std::string(18, '\xC4') + "\xBF");
    EXPECT_EQ(row(14, 10, 1), "\xB3");
    EXPECT_EQ(row(14, 62, 1), "\xB3");
    EXPECT_EQ(row(23, 10, 1), "\xC0");
    EXPECT_EQ(row(23, 62, 1), "\xD9");
    EXPECT_EQ(attr(13, 30), 7);
}

TEST_F(Windows, ATitleWiderThanTheWindowOrEmptyDrawsNothing) {
    make_window(2, " A TITLE FAR TOO LONG ", 2, 2, 6, 12, 1);
    show_window(2);
    // The title has 22 characters against 9 cells between the corners, so it is dropped whole, not
    // cut.
    EXPECT_EQ(row(2, 2, 11), "\xDA" + std::string(9, '\xC4') + "\xBF");
    make_window(3, "", 8, 2, 12, 12, 0);
    show_window(3);
    EXPECT_EQ(row(8, 2, 11), std::string(11, ' '));
}

TEST_F(Windows, NewlineStartsTheNextRow) {
    make_window(1, "", 4, 1, 10, 77, 0);
    show_window(1);
    window_puts(1, "ab\ncd", 7);
    EXPECT_EQ(row(5, 2, 2), "ab");
    EXPECT_EQ(row(6, 2, 2), "cd");
    EXPECT_EQ(window_library.windows[1].cursor_row, 1);
    EXPECT_EQ(window_library.windows[1].cursor_col, 2);
    // Window row 1 is screen row 4 + 1 + 1 = 6, and window column 2 is screen column 1 + 1 + 2 =
    // 4.
    EXPECT_EQ(vpc::bios_cursor_row(), 6);
    EXPECT_EQ(vpc::bios_cursor_column(), 4);
}

TEST_F(Windows, ALineTooLongIsCutAndSilencesTheWindowUntilTheCursorIsSet) {
    make_window(1, "", 0, 0, 5, 6, 1);
    show_window(1);
    // Five columns fit, so "fgh" is lost. The newline does not recover the window either: "next"
    // and the later "more" are dropped until window_xy sets the cursor.
    window_puts(1, "abcdefgh\nnext", 7);
    window_puts(1, "more", 7);
    EXPECT_EQ(row(1, 1, 5), "abcde");
    EXPECT_EQ(row(1, 6, 1), "\xB3");
    EXPECT_EQ(row(2, 1, 5), "     ");
    window_xy(1, 1, 0);
    window_puts(1, "ok", 7);
    EXPECT_EQ(row(2, 1, 2), "ok");
}

TEST_F(Windows, NothingIsWrittenOnOrBelowTheBottomEdge) {
    make_window(1, "", 0, 0, 3, 20, 1);
    show_window(1);
    window_puts(1, "1\n2\n3\n4", 7);
    EXPECT_EQ(row(1, 1, 1), "1");
    EXPECT_EQ(row(2, 1, 1), "2");
    // The interior is screen rows 1 and 2. The "3" would fall on the bottom edge at row 3 and the
    // "4" below the window, so neither is written.
    EXPECT_EQ(row(3, 1, 1), std::string(1, '\xC4'));
    EXPECT_EQ(row(4, 1, 1), " ");
    window_xy(1, 30, 0);  // accepted; output there is dropped
    window_puts(1, "x", 7);
    EXPECT_EQ(row(4, 1, 1), " ");
}

struct MarkupCase {
    WindowVariant variant;
    const char* text;
    const char* shown;
    // Attribute that '@' switches to, which differs between the two variants.
    int accent;
    friend void PrintTo(const MarkupCase& m, std::ostream* os) {
        *os << (m.variant.symbol_markup ? "question windows" : "plain windows");
    }
};

class Markup : public MachineTest, public ::testing::WithParamInterface<MarkupCase> {};

TEST_P(Markup, SwitchesAttributesAndSymbolsWithoutShowingItself) {
    const MarkupCase& m = GetParam();
    start(m.variant);
    make_window(1, "", 0, 0, 5, 40, 0);
    show_window(1);
    window_puts(1, m.text, 3);
    EXPECT_EQ(row(1, 1, static_cast<int>(std::string(m.shown).size())), m.shown);
    EXPECT_EQ(attr(1, 1), 3);
    // '{' selects 0x70 and '@' the accent, and '}' returns to the attribute passed in, here 3. The
    // markup characters take no cell, so a, b, c and d sit in columns 1 to 4.
    EXPECT_EQ(attr(1, 2), 0x70);
    EXPECT_EQ(attr(1, 3), m.accent);
    EXPECT_EQ(attr(1, 4), 3);
}

INSTANTIATE_TEST_SUITE_P(Variants, Markup,
                         ::testing::Values(MarkupCase{question_windows, "a{b}@c}d~2~Z2",
                                                      "abcd\xE3Z\xE3", 0x0C},
                                           MarkupCase{plain_windows, "a{b}@c}d~2", "abcd~2", 0x0E}),
                         PrintedName{});

TEST_F(Windows, MarkupStateIsSharedByAllWindows) {
    make_window(1, "", 0, 0, 3, 20, 0);
    make_window(2, "", 10, 0, 13, 20, 0);
    show_window(1);
    show_window(2);
    window_puts(1, "x{", 7);
    window_puts(2, "y", 7);
    // The '{' written to window 1 is still in force here, and only the '}' sent to window 1 below
    // ends it for window 2.
    EXPECT_EQ(attr(11, 1), 0x70);
    window_puts(1, "}", 7);
    window_puts(2, "z", 7);
    EXPECT_EQ(attr(11, 2), 7);
}

TEST_F(Windows, ClosingPutsBackWhatLayBeneathAndShowingAgainSavesAfresh) {
    put_text_at(3, 3, "under", 0x1E);
    make_window(1, "", 2, 2, 6, 12, 1);
    show_window(1);
    // Freshly shown: blank cells, still in the colours that were beneath.
    EXPECT_EQ(row(3, 3, 5), "     ");
    EXPECT_EQ(attr(3, 3), 0x1E);
    clear_window(1);
    EXPECT_EQ(attr(3, 3), 7);
    window_puts(1, "over", 7);
    // The 0 keeps the window defined, so it can be shown again without another make_window.
    close_window(1, 0);
    EXPECT_EQ(row(3, 3, 5), "under");
    EXPECT_EQ(attr(3, 3), 0x1E);
    // Changes the screen while the window is closed; a second close that restored the first save
    // would bring back "under".
    put_text_at(3, 3, "again", 0x2F);
    show_window(1);
    close_window(1, 0);
    EXPECT_EQ(row(3, 3, 5), "again");
    EXPECT_EQ(attr(3, 4), 0x2F);
}

TEST_F(Windows, TheSaveBufferHoldsTheAreaColumnByColumn) {
    put_text_at(0, 0, "ab", 1);
    put_text_at(1, 0, "cd", 2);
    make_window(5, "", 0, 0, 1, 1, 0);
    show_window(5);
    const std::uint8_t* saved = window_library.windows[5].save_buffer.get();
    // Two bytes a cell, character then attribute, going down column 0 before column 1: a, c, b, d.
    // The literal is split because "\x01c" would be read as a single hex escape.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved), 8), std::string("a\x01"
                                                                                "c\x02"
                                                                                "b\x01"
                                                                                "d\x02",
                                                                                8));
}

TEST_F(Windows, GetchxEchoesUntilTheRightEdgeAndBackspaceBlanks) {
    make_window(1, "", 0, 0, 2, 4, 0);  // interior of three columns
    show_window(1);
    pc.type_text("abcd");
    for (int i = 0; i < 4; ++i)
        window_getchx(1);
    // The 'd' is read, but the cursor is already past the third column, so it is neither echoed
    // nor written on the edge.
    EXPECT_EQ(row(1, 1, 4), "abc ");
    EXPECT_EQ(window_library.windows[1].cursor_col, 3);
    pc.type(vpc::key::f1);
    EXPECT_EQ(window_getchx(1), vpc::key::f1);
    EXPECT_EQ(window_library.windows[1].cursor_col, 3);
    pc.type_text("\b\b\b\b");
    // Three backspaces blank c, b and a. The fourth finds the cursor at column 0 and is still
    // returned, but moves nothing.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(window_getchx(1), vpc::key::backspace);
    EXPECT_EQ(window_library.windows[1].cursor_col, 0);
    EXPECT_EQ(row(1, 1, 3), "   ");
    EXPECT_EQ(attr(1, 1), 7);
}

TEST_F(Windows, GetcheNeitherEchoesNorMoves) {
    make_window(0, "", 0, 0, 24, 78, 1);
    show_window(0);
    window_xy(0, 3, 5);
    pc.type_text("x\b");
    // Scan code 0x2D above the character 0x78, 'x'.
    EXPECT_EQ(window_getche(0), 0x2D78);
    EXPECT_EQ(window_getche(0), vpc::key::backspace);
    EXPECT_EQ(row(4, 6, 1), " ");
    EXPECT_EQ(window_library.windows[0].cursor_col, 5);
    EXPECT_EQ(vpc::bios_cursor_row(), 4);
    EXPECT_EQ(vpc::bios_cursor_column(), 6);
}

TEST_F(Windows, KeyInputPullsACursorBelowTheInteriorBackByOneRow) {
    make_window(1, "", 0, 0, 4, 10, 0);  // interior rows 1 to 3
    show_window(1);
    window_xy(1, 4, 0);
    pc.type_text("q");
    window_getche(1);
    // Counted from 0 the interior is rows 0 to 2, so 4 becomes 3, still one below it; the cursor
    // is not pulled all the way inside.
    EXPECT_EQ(window_library.windows[1].cursor_row, 3);
}

}  // namespace

namespace {

TEST_F(Windows, AStudentsOwnTextShowsItsMarkupCharactersAndStopsAtItsLineFeed) {
    // This variant also has symbol markup, so a '~2' that was interpreted would show up.
    start(question_windows);
    make_window(0, "", 0, 0, 3, 11, 1);
    show_window(0);
    window_puts_text(0, "J@ne {B}~2\n", 3);
    // The text is exactly as wide as the interior, ten columns, which leaves the cursor at the
    // right edge for the clipping check below.
    EXPECT_EQ(row(1, 1, 10), "J@ne {B}~2");
    EXPECT_EQ(attr(1, 2), 3);
    EXPECT_EQ(window_library.highlight_mode, 0);
    // The line feed ends the text without moving to the next row.
    EXPECT_EQ(window_library.windows[0].cursor_row, 0);
    window_puts(0, "x", 3);
    EXPECT_EQ(row(1, 11, 1), "\xB3");  // the window clips at its edge as always
}

}  // namespace

}  // namespace zol
