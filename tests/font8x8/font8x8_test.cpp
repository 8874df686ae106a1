/*
 * Checks the shapes of the 8x8 font behind vpc::font8x8_glyph, working on the eight row bytes of
 * each glyph. Small helpers copy a glyph, test one pixel and test for an empty cell, while picture
 * turns a glyph into rows of # and . for the failure messages. The tests first settle which codes
 * are drawn, blank or distinct, then which rows and columns the characters may ink, and last how
 * frame pieces and underscores meet across cells. They share only constant lists of characters and
 * codes, so their order does not matter.
 */
#include "platform/font8x8.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

namespace zol {

namespace {

using Glyph = std::array<std::uint8_t, 8>;

// Copies the bytes into an array because blank and std::set compare glyphs by content; the bare
// pointer would compare as an address.
Glyph glyph(unsigned char code) {
    const std::uint8_t* bytes = vpc::font8x8_glyph(code);
    Glyph copy{};
    for (int row = 0; row < 8; ++row) {
        copy[row] = bytes[row];
    }
    return copy;
}

// Bit 7 is the leftmost pixel, so column 0 shifts by 7 and column 7 by 0. A row byte of 0x18 has
// ink in columns 3 and 4.
bool ink(const Glyph& g, int row, int column) {
    return (g[row] >> (7 - column)) & 1;
}

bool blank(const Glyph& g) {
    return g == Glyph{};
}

// Shows a glyph the way it is drawn in the source, so a failure names the shape.
std::string picture(unsigned char code) {
    const Glyph g = glyph(code);
    char name[16];
    // The heading is 12 characters for a one-byte code and needs 13 bytes with its terminating
    // zero, so it fits in name.
    std::snprintf(name, sizeof name, "glyph 0x%02X:\n", code);
    std::string text = name;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            text += ink(g, row, column) ? '#' : '.';
        }
        text += '\n';
    }
    return text;
}

const std::string descenders = "gjpqy,;_";
const std::string ascenders = "bdfhklt";
// The letter i is in none of these three strings, so the height checks on lower case pass it by.
const std::string x_height_only = "acemnorsuvwxz";

// The code page 437 symbols that the question texts and the windows use.
const std::array<unsigned char, 20> cp437_symbols = {0xB3, 0xC4, 0xDA, 0xBF, 0xC0, 0xD9, 0xC1,
                                                     0xF8, 0xE3, 0xFD, 0xAB, 0xAC, 0x1E, 0xF1,
                                                     0xFB, 0xF2, 0xF3, 0xF6, 0xEC, 0x20};

// The space goes into the set first, so a later blank glyph fails twice: as blank and as a repeat
// of the space.
TEST(Font8x8, PrintableAsciiGlyphsAreDrawnAndAllDiffer) {
    EXPECT_TRUE(blank(glyph(' ')));
    std::set<Glyph> seen;
    for (int code = 0x20; code <= 0x7E; ++code) {
        const auto c = static_cast<unsigned char>(code);
        if (c != ' ') {
            EXPECT_FALSE(blank(glyph(c))) << "'" << c << "' is blank";
        }
        // insert reports false when an equal glyph is already there, so a clash is reported at the
        // higher of the two codes.
        EXPECT_TRUE(seen.insert(glyph(c)).second)
            << "'" << c << "' looks like an earlier character\n"
            << picture(c);
    }
}

TEST(Font8x8, SymbolsAreDrawnAndDifferFromEachOtherAndFromAscii) {
    std::set<Glyph> ascii;
    for (int code = 0x21; code <= 0x7E; ++code) {
        ascii.insert(glyph(static_cast<unsigned char>(code)));
    }
    std::set<Glyph> seen;
    for (unsigned char code : cp437_symbols) {
        if (code == ' ') {
            // The list includes the space, which must be blank and would fail the next check.
            continue;
        }
        EXPECT_FALSE(blank(glyph(code))) << picture(code);
        EXPECT_TRUE(seen.insert(glyph(code)).second) << picture(code);
        EXPECT_EQ(ascii.count(glyph(code)), 0u) << "a symbol repeats an ASCII glyph\n"
                                                << picture(code);
    }
}

// A glyph added outside printable ASCII fails here until its code is in cp437_symbols, which also
// puts it under the checks for being drawn and distinct.
TEST(Font8x8, CodesWithoutAGlyphAreBlank) {
    const std::set<unsigned char> drawn(cp437_symbols.begin(), cp437_symbols.end());
    // The counter is an int because an unsigned char would wrap from 0xFF to 0 and the loop would
    // never end.
    for (int code = 0; code <= 0xFF; ++code) {
        const auto c = static_cast<unsigned char>(code);
        if ((c >= 0x20 && c <= 0x7E) || drawn.count(c) != 0) {
            continue;
        }
        EXPECT_TRUE(blank(glyph(c))) << picture(c);
    }
}

// Text in a row of cells stays readable only if neighbouring glyphs never touch: column 7 and,
// apart from descenders, row 7 stay blank.
TEST(Font8x8, AsciiLeavesABlankColumnAndRowBetweenCells) {
    for (int code = 0x21; code <= 0x7E; ++code) {
        const auto c = static_cast<unsigned char>(code);
        const Glyph g = glyph(c);
        // The underscore is exempt because it has to reach column 7 to join the next one.
        if (c != '_') {
            for (int row = 0; row < 8; ++row) {
                EXPECT_FALSE(ink(g, row, 7)) << picture(c);
            }
        }
        if (descenders.find(static_cast<char>(c)) == std::string::npos) {
            EXPECT_EQ(g[7], 0) << picture(c);
        }
    }
}

// Ink in rows 0 and 6 shows only that the glyph reaches both; the blank row 7 required by the test
// above completes the height of seven.
TEST(Font8x8, CapitalsAndDigitsStandSevenRowsHighOnTheBaseline) {
    std::string tall;
    for (char c = 'A'; c <= 'Z'; ++c) {
        tall += c;
    }
    tall += "0123456789";
    for (char c : tall) {
        const Glyph g = glyph(static_cast<unsigned char>(c));
        EXPECT_NE(g[0], 0) << picture(static_cast<unsigned char>(c));
        EXPECT_NE(g[6], 0) << picture(static_cast<unsigned char>(c));
    }
}

TEST(Font8x8, LowerCaseHasAscendersDescendersAndAnXHeight) {
    for (char c : descenders) {
        // Skips the comma, semicolon and underscore, which are in the string only because they may
        // ink row 7.
        if (c >= 'a' && c <= 'z') {
            EXPECT_NE(glyph(static_cast<unsigned char>(c))[7], 0)
                << "no descender\n"
                << picture(static_cast<unsigned char>(c));
        }
    }
    for (char c : ascenders) {
        const Glyph g = glyph(static_cast<unsigned char>(c));
        EXPECT_NE(g[0], 0) << "no ascender\n" << picture(static_cast<unsigned char>(c));
        EXPECT_NE(g[6], 0) << picture(static_cast<unsigned char>(c));
    }
    for (char c : x_height_only) {
        const Glyph g = glyph(static_cast<unsigned char>(c));
        EXPECT_EQ(g[0] | g[1], 0) << "above the x-height\n"
                                  << picture(static_cast<unsigned char>(c));
        EXPECT_NE(g[2], 0) << picture(static_cast<unsigned char>(c));
        EXPECT_NE(g[6], 0) << picture(static_cast<unsigned char>(c));
    }
}

// Frames are drawn from these pieces, so each arm of a piece must run unbroken from the centre
// to its cell edge, on the same row and column as the straight pieces, and the other edges must
// stay open.
TEST(Font8x8, BoxDrawingPiecesJoinAcrossCells) {
    const Glyph horizontal = glyph(0xC4);
    const Glyph vertical = glyph(0xB3);
    int line_row = -1;
    for (int row = 0; row < 8; ++row) {
        // 0xFF is a row inked from edge to edge. If several rows were full the last would be kept,
        // and the piece check of 0xC4 below would fail on the others.
        if (horizontal[row] == 0xFF) {
            line_row = row;
        }
    }
    int line_column = -1;
    for (int column = 0; column < 8; ++column) {
        bool full = true;
        for (int row = 0; row < 8; ++row) {
            full = full && ink(vertical, row, column);
        }
        if (full) {
            line_column = column;
        }
    }
    // Both values must be found before going on, since line_row indexes the glyph in the checks
    // below.
    ASSERT_NE(line_row, -1) << "0xC4 has no row from edge to edge\n" << picture(0xC4);
    ASSERT_NE(line_column, -1) << "0xB3 has no column from edge to edge\n" << picture(0xB3);

    // Tells which cell edges a piece reaches from the centre; 0xDA, with down and right, is a top
    // left corner.
    struct Piece {
        unsigned char code;
        bool up, down, left, right;
    };
    const Piece pieces[] = {
        {0xC4, false, false, true, true}, {0xB3, true, true, false, false},
        {0xDA, false, true, false, true}, {0xBF, false, true, true, false},
        {0xC0, true, false, false, true}, {0xD9, true, false, true, false},
        {0xC1, true, false, true, true},
    };
    for (const Piece& piece : pieces) {
        SCOPED_TRACE(picture(piece.code));
        const Glyph g = glyph(piece.code);
        EXPECT_TRUE(ink(g, line_row, line_column));
        for (int row = 0; row < 8; ++row) {
            // Rows above the line follow up and rows below it follow down. If line_row were 3,
            // 0xDA would need rows 0 to 2 blank and rows 4 to 7 inked in the line's column.
            const bool arm = row < line_row ? piece.up : row > line_row && piece.down;
            if (row != line_row) {
                EXPECT_EQ(ink(g, row, line_column), arm) << "row " << row;
            }
        }
        for (int column = 0; column < 8; ++column) {
            const bool arm =
                column < line_column ? piece.left : column > line_column && piece.right;
            if (column != line_column) {
                EXPECT_EQ(ink(g, line_row, column), arm) << "column " << column;
            }
        }
        // Only the arms touch the edges: anything else there would show as a stray dot between
        // neighbouring cells.
        for (int i = 0; i < 8; ++i) {
            // An edge may have ink at one pixel at most, where the arm leaves the cell; without
            // that arm all eight must be blank.
            EXPECT_EQ(ink(g, 0, i), piece.up && i == line_column) << "top edge";
            EXPECT_EQ(ink(g, 7, i), piece.down && i == line_column) << "bottom edge";
            EXPECT_EQ(ink(g, i, 0), piece.left && i == line_row) << "left edge";
            EXPECT_EQ(ink(g, i, 7), piece.right && i == line_row) << "right edge";
        }
    }
}

TEST(Font8x8, TheUnderscoreJoinsIntoALine) {
    EXPECT_EQ(glyph('_')[7], 0xFF) << picture('_');
}

}  // namespace

}  // namespace zol
