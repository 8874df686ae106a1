#include "platform/picture.h"

#include <gtest/gtest.h>

#include "platform/cga.h"
#include "platform/headless.h"
#include "platform/terminal_graphics.h"
#include "platform/vpc.h"

namespace {

class Picture : public ::testing::Test {
  protected:
    void SetUp() override {
        vpc::attach(&pc);
        vpc::bios_set_mode(4);
    }
    void TearDown() override { vpc::attach(nullptr); }
    std::uint8_t* cga() { return vpc::video_segment(vpc::colour_segment); }
    vpc::HeadlessBackend pc;
};

TEST_F(Picture, PixelsAreScaledByWholeFactors) {
    vpc::cga_set_pixel(cga(), 1, 0, 2);
    vpc::cga_set_pixel(cga(), 319, 199, 3);
    const auto indices = vpc::mode4_indices(vpc::machine(), 2);
    ASSERT_EQ(indices.size(), 640u * 400u);
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[2], 2);
    EXPECT_EQ(indices[3], 2);
    EXPECT_EQ(indices[640 + 2], 2);
    EXPECT_EQ(indices[640 + 4], 0);
    EXPECT_EQ(indices.back(), 3);
}

TEST_F(Picture, ThePaletteIsTheBiosOneOverTheBackground) {
    EXPECT_EQ(vpc::mode4_pc_colours(0), (std::array<int, 4>{0, 11, 13, 15}));
    EXPECT_EQ(vpc::mode4_pc_colours(1)[0], 1);  // the menu's logo on blue
    EXPECT_EQ(vpc::pc_colour_rgb(11).g, 0xFF);
}

TEST_F(Picture, SymbolsShowDotsBlocksAndText) {
    vpc::cga_set_pixel(cga(), 0, 0, 1);  // cell (0,0): the top-left dot only
    for (int y = 8; y < 16; ++y) {
        for (int x = 4; x < 8; ++x)
            vpc::cga_set_pixel(cga(), x, y, 2);  // cell (1,1) solid
    }
    vpc::cga_set_pixel(cga(), 10, 7, 3);  // cell (0,2): bottom dot of the second column
    const auto cells = vpc::mode4_symbols(vpc::machine());
    EXPECT_EQ(cells[0].glyph, U'\u2801');
    EXPECT_EQ(cells[0].foreground, 11);
    EXPECT_EQ(cells[81].glyph, U'\u2588');
    EXPECT_EQ(cells[81].foreground, 13);
    EXPECT_EQ(cells[2].glyph, U'\u2880');
    EXPECT_EQ(cells[2].foreground, 15);
    EXPECT_EQ(cells[5].glyph, U' ');
}

TEST_F(Picture, TextOverThePictureReadsAsText) {
    vpc::bios_set_cursor(20, 3);
    vpc::dos_write("Ab c");
    const auto cells = vpc::mode4_symbols(vpc::machine());
    std::u32string row;
    for (int c = 6; c < 14; ++c)
        row += cells[static_cast<std::size_t>(20 * 80 + c)].glyph;
    EXPECT_EQ(row, U"Ab c    ");  // from the first cell on, the glyph pixels blanked
    EXPECT_EQ(cells[20 * 80 + 6].foreground, 15);
}

TEST(ProbeReplies, FindSixelAndKittyAndKeepTypedKeys) {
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
}

TEST(ProbeReplies, ChooseTheBestWayOrTheForcedOne) {
    using vpc::GraphicsWay;
    vpc::ProbeReplies sixel, kitty, plain;
    sixel.sixel = true;
    kitty.kitty = true;
    struct Case {
        const char* forced;
        bool colour, utf8;
        vpc::ProbeReplies replies;
        GraphicsWay way;
    };
    for (const Case& c : {Case{nullptr, true, true, sixel, GraphicsWay::sixel},
                          Case{nullptr, true, true, kitty, GraphicsWay::kitty},
                          Case{nullptr, true, true, plain, GraphicsWay::symbols},
                          Case{nullptr, true, false, plain, GraphicsWay::none},
                          Case{nullptr, false, true, sixel, GraphicsWay::none},
                          Case{"symbols", true, true, sixel, GraphicsWay::symbols},
                          Case{"none", true, true, sixel, GraphicsWay::none},
                          Case{"kitty", true, true, plain, GraphicsWay::kitty},
                          Case{"", true, true, plain, GraphicsWay::symbols}}) {
        EXPECT_EQ(vpc::choose_graphics_way(c.forced, c.colour, c.utf8, c.replies), c.way)
            << (c.forced ? c.forced : "(unset)");
    }
}

TEST(PixelProtocols, SixelAndKittyFraming) {
    std::vector<std::uint8_t> indices(8 * 6, 0);
    indices[0] = 1;
    indices[47] = 3;
    const auto colours = vpc::mode4_pc_colours(0);
    const std::string sixel = vpc::sixel_image(indices, 8, 6, colours);
    ASSERT_GE(sixel.size(), 4u);
    EXPECT_EQ(sixel.substr(0, 2), "\x1bP");
    EXPECT_EQ(sixel.substr(sixel.size() - 2), "\x1b\\");
    EXPECT_NE(sixel.find("#1;2;33;100;100"), std::string::npos) << sixel;  // light cyan
    const std::string kitty =
        vpc::kitty_image(std::vector<std::uint8_t>(320 * 200, 2), 320, 200, colours);
    EXPECT_EQ(kitty.rfind("\x1b_Ga=T,f=24,o=z,", 0), 0u);
    EXPECT_NE(kitty.find("s=320,v=200"), std::string::npos);
    EXPECT_NE(kitty.find("m=0;"), std::string::npos);
    EXPECT_EQ(kitty.substr(kitty.size() - 2), "\x1b\\");
}

}  // namespace
