#include <gtest/gtest.h>

#include <set>

#include "platform/colours.h"
#include "platform/cp437.h"

namespace zol {

namespace {

TEST(Colours, PcOrderBecomesAnsiOrder) {
    struct Pair {
        int pc, ansi;
    };
    // blue, green, cyan, red, magenta, brown, light grey, then the bright ones
    for (Pair p : {Pair{0, 0}, Pair{1, 4}, Pair{2, 2}, Pair{3, 6}, Pair{4, 1}, Pair{5, 5},
                   Pair{6, 3}, Pair{7, 7}, Pair{8, 8}, Pair{9, 12}, Pair{10, 10}, Pair{11, 14},
                   Pair{12, 9}, Pair{13, 13}, Pair{14, 11}, Pair{15, 15}}) {
        EXPECT_EQ(vpc::pc_to_ansi_colour(p.pc), p.ansi) << "PC colour " << p.pc;
    }
}

TEST(Colours, MonochromeShowsNormalBrightUnderlineReverse) {
    EXPECT_TRUE(vpc::mono_look(0x70).reverse);
    EXPECT_TRUE(vpc::mono_look(0x01).underline);
    EXPECT_TRUE(vpc::mono_look(0x09).underline && vpc::mono_look(0x09).bright);
    EXPECT_TRUE(vpc::mono_look(0x0F).bright);
    EXPECT_TRUE(vpc::mono_look(0x00).invisible);
    const vpc::MonoLook normal = vpc::mono_look(0x07);
    EXPECT_FALSE(normal.reverse || normal.underline || normal.bright || normal.invisible);
    // Colour attributes on a monochrome screen: cyan (3) and light red (12) show as normal text.
    EXPECT_FALSE(vpc::mono_look(0x03).underline || vpc::mono_look(0x03).invisible);
    EXPECT_TRUE(vpc::mono_look(0x0C).bright);
}

// The live screen and the last screen left at exit take every cell's look from this one table.
TEST(Colours, TerminalLookOfAnAttribute) {
    struct Case {
        std::uint8_t attribute;
        bool colour, sixteen;
        int foreground, background;
        bool bold, blink, underline, reverse;
    };
    for (const Case& c : {
             Case{0x1E, true, true, 11, 4, false, false, false, false},  // yellow on blue
             Case{0x1E, true, false, 3, 4, true, false, false, false},   // bright as bold
             Case{0xCF, true, true, 15, 1, false, true, false, false},   // blink bit, red back
             Case{0x70, false, false, -1, -1, false, false, false, true},
             Case{0x09, false, false, -1, -1, true, false, true, false},
             // Without colours a right choice (light green) and a wrong one (light red) differ.
             Case{0x0A, false, false, -1, -1, true, false, false, false},
             Case{0x0C, false, false, -1, -1, true, false, true, false},
             Case{0x0C, true, true, 9, 0, false, false, false, false},
         }) {
        const vpc::TerminalLook look = vpc::terminal_look(c.attribute, c.colour, c.sixteen);
        EXPECT_EQ(look.foreground, c.foreground) << int(c.attribute);
        EXPECT_EQ(look.background, c.background) << int(c.attribute);
        EXPECT_EQ(look.bold, c.bold) << int(c.attribute);
        EXPECT_EQ(look.blink, c.blink) << int(c.attribute);
        EXPECT_EQ(look.underline, c.underline) << int(c.attribute);
        EXPECT_EQ(look.reverse, c.reverse) << int(c.attribute);
    }
}

TEST(CodePage437, NoCellByteReachesTheTerminalAsAControlCharacter) {
    std::set<char32_t> glyphs;
    for (int c = 0; c < 256; ++c) {
        const char32_t u = vpc::cp437_to_unicode(static_cast<std::uint8_t>(c));
        EXPECT_GE(u, U' ') << c;
        EXPECT_NE(u, U'\x7f') << c;
        EXPECT_FALSE(u >= 0x80 && u < 0xA0) << c;
        glyphs.insert(u);
    }
    EXPECT_EQ(glyphs.size(), 255u);  // NUL looks like a blank, as on the PC
}

TEST(CodePage437, BoxAndSymbolGlyphs) {
    EXPECT_EQ(vpc::cp437_to_unicode(0xB3), U'\u2502');
    EXPECT_EQ(vpc::cp437_to_unicode(0xC4), U'\u2500');
    EXPECT_EQ(vpc::cp437_to_unicode(0xDA), U'\u250C');
    EXPECT_EQ(vpc::cp437_to_unicode(0xD9), U'\u2518');
    EXPECT_EQ(vpc::cp437_to_unicode(0xE3), U'\u03C0');
    EXPECT_EQ(vpc::cp437_to_unicode(0xFD), U'\u00B2');
    EXPECT_EQ(vpc::cp437_to_unicode(0xFB), U'\u221A');
    EXPECT_EQ(vpc::cp437_to_unicode(0xF8), U'\u00B0');
    EXPECT_EQ(vpc::cp437_to_unicode(0x1E), U'\u25B2');
    EXPECT_EQ(vpc::cp437_to_unicode('A'), U'A');
}

}  // namespace

}  // namespace zol
