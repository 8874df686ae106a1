#include "platform/picture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/cga.h"
#include "platform/font8x8.h"
#include "platform/headless.h"
#include "platform/terminal_graphics.h"
#include "platform/vpc.h"

namespace zol {

namespace {

class Picture : public ::testing::Test {
  protected:
    void SetUp() override {
        vpc::attach(&pc);
        vpc::bios_set_mode(4);
    }
    void TearDown() override { vpc::attach(nullptr); }
    std::uint8_t* cga() { return vpc::video_segment(vpc::colour_segment); }
    void fill(int left, int top, int width, int height, int colour) {
        for (int y = top; y < top + height; ++y) {
            for (int x = left; x < left + width; ++x)
                vpc::cga_set_pixel(cga(), x, y, colour);
        }
    }
    static std::u32string row_of(const std::array<vpc::SymbolCell, 2000>& cells, int row) {
        std::u32string text;
        for (int c = 0; c < 80; ++c)
            text += cells[static_cast<std::size_t>(row * 80 + c)].glyph;
        return text;
    }
    vpc::HeadlessBackend pc;
};

TEST_F(Picture, PixelsAreScaledByWholeFactors) {
    vpc::cga_set_pixel(cga(), 1, 0, 2);
    vpc::cga_set_pixel(cga(), 319, 199, 3);
    vpc::PicturePlacement twice;
    twice.scale = 2;
    const auto indices = vpc::mode4_indices(vpc::machine(), twice);
    ASSERT_EQ(indices.size(), 640u * 400u);
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[2], 2);
    EXPECT_EQ(indices[3], 2);
    EXPECT_EQ(indices[640 + 2], 2);
    EXPECT_EQ(indices[640 + 4], 0);
    EXPECT_EQ(indices.back(), 3);
}

TEST_F(Picture, PadsPutThePictureInTheMiddleOfItsCell) {
    vpc::cga_set_pixel(cga(), 0, 0, 1);
    vpc::cga_set_pixel(cga(), 319, 199, 3);
    vpc::PicturePlacement placement;
    placement.left_pad = 3;
    placement.top_pad = 2;
    const auto indices = vpc::mode4_indices(vpc::machine(), placement);
    ASSERT_EQ(indices.size(), 323u * 202u);
    EXPECT_EQ(indices[2 * 323 + 3], 1);
    EXPECT_EQ(indices[2 * 323 + 2], 0);
    EXPECT_EQ(indices[1 * 323 + 3], 0);
    EXPECT_EQ(indices.back(), 3);
}

TEST(PicturePlacement, CentredInTheScreenAtACappedWholeScale) {
    struct Case {
        int cell_width, cell_height;
        int scale, row, column, left_pad, top_pad;
        vpc::LastRow last_row = vpc::LastRow::free;
    };
    constexpr auto clear = vpc::LastRow::kept_clear;
    for (const Case& c : {
             Case{0, 0, 1, 0, 0, 0, 0},     // the terminal does not say: as it comes
             Case{4, 8, 1, 0, 0, 0, 0},     // exactly one pixel a pixel
             Case{10, 20, 2, 2, 8, 0, 10},  // 800 x 500: 80 pixels each side, 50 above
             Case{9, 18, 2, 1, 4, 4, 7},    // 720 x 450: 40 each side, 25 above
             Case{3, 6, 1, 0, 0, 0, 0},     // cells too small: never below one to one
             Case{819, 2621, vpc::largest_picture_scale, 12, 38, 358, 510},  // 65535 x 65535
             // Sixels never reach the last row: 640 x 400 at scale 2 would fill it.
             Case{8, 16, 2, 0, 0, 0, 0}, Case{8, 16, 1, 6, 20, 0, 4, clear},
             Case{8, 17, 2, 0, 0, 0, 12},
             Case{8, 17, 2, 0, 0, 0, 8, clear},    // moved up rather than made smaller
             Case{10, 20, 2, 2, 8, 0, 10, clear},  // room enough: centred as always
         }) {
        const vpc::PicturePlacement p = vpc::place_picture(c.cell_width, c.cell_height, c.last_row);
        const std::string name = std::to_string(c.cell_width) + "x" +
                                 std::to_string(c.cell_height) +
                                 (c.last_row == clear ? " sixel" : "");
        EXPECT_EQ(p.scale, c.scale) << name;
        EXPECT_EQ(p.row, c.row) << name;
        EXPECT_EQ(p.column, c.column) << name;
        EXPECT_EQ(p.left_pad, c.left_pad) << name;
        EXPECT_EQ(p.top_pad, c.top_pad) << name;
        if (c.last_row == clear) {
            EXPECT_LE(p.row * c.cell_height + p.height(), 24 * c.cell_height) << name;
        }
        if (c.cell_width > 0 && 80 * c.cell_width >= 320 * p.scale) {
            const int left = p.column * c.cell_width + p.left_pad;
            const int right = 80 * c.cell_width - left - 320 * p.scale;
            EXPECT_LE(std::abs(left - right), 1) << name;
        }
    }
}

TEST_F(Picture, AHugeWindowCostsNoMoreThanTheLargestScale) {
    // 65535 x 65535 pixels in 80 x 25 cells: uncapped, 65280 x 40800 pixels (2.6 billion).
    const auto placement = vpc::place_picture(65535 / 80, 65535 / 25);
    const auto indices = vpc::mode4_indices(vpc::machine(), placement);
    EXPECT_LE(indices.size(), std::size_t{8'000'000});
}

TEST_F(Picture, ThePaletteIsTheBiosOneOverTheBackground) {
    EXPECT_EQ(vpc::mode4_pc_colours(0), (std::array<int, 4>{0, 11, 13, 15}));
    EXPECT_EQ(vpc::mode4_pc_colours(1)[0], 1);  // the menu's logo on blue
    EXPECT_EQ(vpc::pc_colour_rgb(11).g, 0xFF);
}

TEST_F(Picture, SymbolsShowDotsBlocksAndText) {
    vpc::cga_set_pixel(cga(), 0, 0, 1);   // cell (0,0): the top-left dot only
    fill(4, 8, 4, 8, 2);                  // cell (1,1) solid
    vpc::cga_set_pixel(cga(), 10, 7, 3);  // cell (0,2): bottom dot of the second column
    const auto cells = vpc::mode4_cells(vpc::machine(), vpc::CellPattern::braille);
    EXPECT_EQ(cells[0].glyph, U'\u2801');
    EXPECT_EQ(cells[0].foreground, 11);
    EXPECT_EQ(cells[81].glyph, U'\u2588');
    EXPECT_EQ(cells[81].foreground, 13);
    EXPECT_EQ(cells[2].glyph, U'\u2880');
    EXPECT_EQ(cells[2].foreground, 15);
    EXPECT_EQ(cells[5].glyph, U' ');
}

TEST_F(Picture, HalfBlocksShowEachHalfThatHasAPixel) {
    vpc::bios_set_background(1);
    vpc::cga_set_pixel(cga(), 2, 1, 1);   // cell 0: one pixel of the top half, a thin line
    fill(4, 4, 4, 4, 2);                  // cell 1: the bottom half
    fill(8, 0, 4, 8, 3);                  // cell 2: both halves
    vpc::cga_set_pixel(cga(), 13, 7, 1);  // cell 3: both, mostly in colour 3
    fill(12, 0, 4, 3, 3);
    const auto cells = vpc::mode4_cells(vpc::machine(), vpc::CellPattern::half_blocks);
    EXPECT_EQ(row_of(cells, 0).substr(0, 6), U"\u2580\u2584\u2588\u2588  ");
    EXPECT_EQ(cells[0].foreground, 11);
    EXPECT_EQ(cells[1].foreground, 13);
    EXPECT_EQ(cells[2].foreground, 15);
    EXPECT_EQ(cells[3].foreground, 15);
    for (int c : {0, 1, 4})
        EXPECT_EQ(cells[static_cast<std::size_t>(c)].background, 1) << c;
}

TEST_F(Picture, TextOnlyShowsNoPixels) {
    fill(0, 0, 320, 100, 2);
    vpc::bios_set_cursor(20, 3);
    vpc::dos_write("Ab");
    const auto cells = vpc::mode4_cells(vpc::machine(), vpc::CellPattern::text_only);
    EXPECT_EQ(row_of(cells, 0), std::u32string(80, U' '));
    EXPECT_EQ(row_of(cells, 20).substr(6, 2), U"Ab");
}

TEST_F(Picture, TextOverThePictureReadsAsText) {
    vpc::bios_set_cursor(20, 3);
    vpc::dos_write("Ab c");
    const auto cells = vpc::mode4_cells(vpc::machine(), vpc::CellPattern::braille);
    EXPECT_EQ(row_of(cells, 20).substr(6, 8), U"Ab c    ");  // the glyph pixels blanked
    EXPECT_EQ(cells[20 * 80 + 6].foreground, 15);
}

// Captions as the figures have them: each part set off by two or more blanks starts at twice
// its column, so each label stands by its point; code page 437 bytes read as their glyphs.
TEST_F(Picture, CaptionPartsStandWhereTheirPixelsAre) {
    struct Case {
        int row, column;
        const char* text;
        std::u32string shown;  // the whole row
    };
    const auto at = [](int column, std::u32string text) {
        std::u32string row(80, U' ');
        return row.replace(static_cast<std::size_t>(column), text.size(), text);
    };
    std::u32string two = at(24, U"A(3,4)");
    two[64] = U'B';
    std::u32string fraction = at(10, U"sinA=");
    fraction.replace(20, 4, U"\u2500\u2500\u2500\u2500");
    for (const Case& c : {
             Case{5, 12, "A(3,4)              B", two},
             Case{3, 10, "        P(4,3)       ", at(36, U"P(4,3)")},
             Case{20, 0, "ABCD, in units\xFD", at(0, U"ABCD, in units\u00B2")},
             Case{20, 0, "is 124\xF8. What is x?", at(0, U"is 124\u00B0. What is x?")},
             // A fraction bar stands under all of its numerator, two cells a character.
             Case{4, 5, "sinA=\xC4\xC4", fraction},
             Case{18, 1, "m goes through O, n", at(2, U"m goes through O, n")},
             // A length marker spans its side, from its first bar to its last.
             Case{12, 8, "      |<- 100 m ->|    ", at(28, U"|<------- 100 m ------->|")},
         }) {
        vpc::bios_set_mode(4);
        vpc::bios_set_cursor(c.row, c.column);
        vpc::dos_write(c.text);
        const auto cells = vpc::mode4_cells(vpc::machine(), vpc::CellPattern::braille);
        EXPECT_EQ(row_of(cells, c.row), c.shown) << c.text;
    }
}

// Lettering drawn into the pixels reads as text where it begins, its dots gone, while the rest
// of the drawing in the same cells stays.
TEST_F(Picture, LetteringInThePixelsReadsAsText) {
    fill(310, 80, 1, 30, 3);  // a line, like an axis, through the lettering's cells
    const auto draw = [this](int x, int y, int colour, const char* text) {
        for (int i = 0; text[i] != 0; ++i) {
            const std::uint8_t* glyph = vpc::font8x8_glyph(static_cast<unsigned char>(text[i]));
            for (int gy = 0; gy < 8; ++gy) {
                for (int gx = 0; gx < 8; ++gx) {
                    if ((glyph[gy] & (0x80 >> gx)) != 0)
                        vpc::cga_set_pixel(cga(), x + 8 * i + gx, y + gy, colour);
                }
            }
        }
        vpc::label_picture(x, y, colour, text);
    };
    draw(299, 91, 3, "x");        // from the middle of a cell: the nearest cell, row 11
    draw(8, 41, 2, "3-4-5\xFD");  // code page 437 as everywhere
    draw(312, 160, 1, "ab");      // too near the edge: as far right as it fits
    for (auto pattern : {vpc::CellPattern::braille, vpc::CellPattern::half_blocks}) {
        const auto cells = vpc::mode4_cells(vpc::machine(), pattern);
        EXPECT_EQ(cells[11 * 80 + 75].glyph, U'x');
        EXPECT_EQ(cells[11 * 80 + 75].foreground, 15);
        for (int r : {11, 12}) {
            for (int c = 60; c < 80; ++c) {
                const char32_t glyph = cells[static_cast<std::size_t>(r * 80 + c)].glyph;
                if (c == 77) {
                    EXPECT_NE(glyph, U' ') << r;  // the line stays
                } else if (r != 11 || c != 75) {
                    EXPECT_EQ(glyph, U' ') << r << "," << c;  // no dots left of the glyph
                }
            }
        }
        EXPECT_EQ(row_of(cells, 5).substr(0, 10), U"  3-4-5\u00B2  ");
        EXPECT_EQ(cells[5 * 80 + 2].foreground, 13);
        EXPECT_EQ(row_of(cells, 20).substr(78), U"ab");
    }
    vpc::bios_set_mode(4);
    EXPECT_TRUE(vpc::machine().picture_labels.empty());
}

TEST(ProbeReplies, FindSixelKittyAndCellSizeAndKeepTypedKeys) {
    auto r = vpc::parse_probe_replies("\x1b[?62;4;6;22c");
    EXPECT_TRUE(r.complete);
    EXPECT_TRUE(r.sixel);
    EXPECT_FALSE(r.kitty);
    r = vpc::parse_probe_replies("\x1b_Gi=31;OK\x1b\\\x1b[?1;2c");
    EXPECT_TRUE(r.kitty);
    EXPECT_FALSE(r.sixel);
    r = vpc::parse_probe_replies("x\x1b[?1;2;4c");  // 4 must be a whole attribute
    EXPECT_TRUE(r.sixel);
    EXPECT_EQ(r.rest, "x");
    r = vpc::parse_probe_replies("\x1b[?64;14c");
    EXPECT_FALSE(r.sixel);
    r = vpc::parse_probe_replies("");
    EXPECT_FALSE(r.complete);
    r = vpc::parse_probe_replies("\x1b[6;20;10ty\x1b[?62;4c");
    EXPECT_EQ(r.cell_width, 10);
    EXPECT_EQ(r.cell_height, 20);
    EXPECT_EQ(r.rest, "y");
    EXPECT_TRUE(r.complete);
    r = vpc::parse_probe_replies("\x1b[6;20");  // the rest of the reply still on its way
    EXPECT_EQ(r.cell_height, 0);
    EXPECT_FALSE(r.complete);
}

// A terminal over a slow link answers late and in pieces; the probe takes the whole reply and
// ends as soon as the attributes reply is in, not at the end of its wait.
TEST(ProbeReplies, ALateReplyIsWaitedForAndEndsTheWait) {
    int from_terminal[2];
    ASSERT_EQ(pipe(from_terminal), 0);
    const int queries = open("/dev/null", O_WRONLY);
    ASSERT_GE(queries, 0);
    std::thread terminal([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        EXPECT_EQ(write(from_terminal[1], "\x1b[?62;", 6), 6);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(write(from_terminal[1], "4;22c", 5), 5);
    });
    const auto start = std::chrono::steady_clock::now();
    const vpc::ProbeReplies replies =
        vpc::probe_terminal(from_terminal[0], queries, true, vpc::probe_wait_ms);
    const auto waited = std::chrono::steady_clock::now() - start;
    terminal.join();
    EXPECT_TRUE(replies.complete);
    EXPECT_TRUE(replies.sixel);
    EXPECT_LT(waited, std::chrono::milliseconds(vpc::probe_wait_ms - 200));
    close(queries);
    close(from_terminal[0]);
    close(from_terminal[1]);
}

TEST(ProbeReplies, ChooseTheBestWayOrTheForcedOne) {
    using vpc::GraphicsWay;
    vpc::ProbeReplies sixel, kitty, plain;
    sixel.sixel = true;
    kitty.kitty = true;
    const vpc::TerminalTraits colour{true, true, false};
    const vpc::TerminalTraits latin{true, false, false};
    const vpc::TerminalTraits mono{false, true, false};
    const vpc::TerminalTraits console{true, true, true};
    const vpc::TerminalTraits mono_console{false, true, true};
    struct Case {
        const char* forced;
        vpc::TerminalTraits traits;
        vpc::ProbeReplies replies;
        GraphicsWay way;
    };
    for (const Case& c : {Case{nullptr, colour, sixel, GraphicsWay::sixel},
                          Case{nullptr, colour, kitty, GraphicsWay::kitty},
                          Case{nullptr, colour, plain, GraphicsWay::symbols},
                          Case{nullptr, latin, plain, GraphicsWay::none},
                          Case{nullptr, mono, sixel, GraphicsWay::symbols},
                          Case{nullptr, mono, plain, GraphicsWay::symbols},
                          Case{nullptr, console, plain, GraphicsWay::blocks},
                          Case{nullptr, mono_console, plain, GraphicsWay::blocks},
                          Case{"symbols", colour, sixel, GraphicsWay::symbols},
                          Case{"blocks", colour, plain, GraphicsWay::blocks},
                          Case{"none", colour, sixel, GraphicsWay::none},
                          Case{"kitty", colour, plain, GraphicsWay::kitty},
                          Case{"", colour, plain, GraphicsWay::symbols}}) {
        EXPECT_EQ(vpc::choose_graphics_way(c.forced, c.traits, c.replies), c.way)
            << (c.forced ? c.forced : "(unset)") << " colour " << c.traits.colour << " utf8 "
            << c.traits.utf8 << " console " << c.traits.console;
    }
}

TEST(ProbeReplies, EachWayDrawsItsCells) {
    EXPECT_EQ(vpc::cell_pattern(vpc::GraphicsWay::none), vpc::CellPattern::text_only);
    EXPECT_EQ(vpc::cell_pattern(vpc::GraphicsWay::blocks), vpc::CellPattern::half_blocks);
    EXPECT_EQ(vpc::cell_pattern(vpc::GraphicsWay::symbols), vpc::CellPattern::braille);
}

}  // namespace

}  // namespace zol
