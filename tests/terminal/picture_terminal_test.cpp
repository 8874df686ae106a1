// Pictures in a real terminal: tmux runs the probe program under the TERM of a colour terminal,
// of the Linux console and of a monochrome one, "g" shows a figure, the space bar ends it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/journey/terminal_session.h"

namespace zol {

namespace {

struct Glyphs {
    int braille = 0;
    int half_blocks = 0;
};

Glyphs count_glyphs(const TerminalScreen& screen) {
    Glyphs glyphs;
    for (int r = 0; r < 25; ++r) {
        const std::string row = screen.row(r);
        for (std::size_t i = 0; i + 2 < row.size(); ++i) {
            const auto lead = static_cast<unsigned char>(row[i]);
            const auto second = static_cast<unsigned char>(row[i + 1]);
            if (lead != 0xE2)
                continue;
            // U+2800-U+28FF are E2 A0 80 to E2 A3 BF; the half blocks U+2580 and U+2584 are
            // E2 96 80 and E2 96 84.
            if (second >= 0xA0 && second <= 0xA3)
                ++glyphs.braille;
            const auto third = static_cast<unsigned char>(row[i + 2]);
            if (second == 0x96 && (third == 0x80 || third == 0x84))
                ++glyphs.half_blocks;
        }
    }
    return glyphs;
}

TEST(PicturesInATerminal, EachTerminalGetsTheGlyphsItsFontHas) {
    struct Case {
        const char* term;
        bool braille;  // else half blocks
    };
    for (const Case& c :
         {Case{"tmux-256color", true}, Case{"linux", false}, Case{"xterm-mono", true}}) {
        SCOPED_TRACE(c.term);
        TerminalSession tmux(std::string("pictures-") + c.term,
                             std::string("cd '") + ZOL_DATA_DIR + "' && env TERM=" + c.term +
                                 " LANG=C.UTF-8 '" + ZOL_TERMINAL_PROBE + "'; sleep 60");
        ASSERT_TRUE(tmux.wait_for(4, 2, "press keys")) << tmux.last().dump();
        tmux.type("g");
        ASSERT_TRUE(tmux.wait_until([](const TerminalScreen& s) {
            return s.contains("QUESTION #8") && s.contains("<SPACE BAR> CONTINUE");
        })) << tmux.last().dump();
        const Glyphs glyphs = count_glyphs(tmux.last());
        if (c.braille) {
            EXPECT_GT(glyphs.braille, 50) << tmux.last().dump();
        } else {
            EXPECT_EQ(glyphs.braille, 0) << tmux.last().dump();
            EXPECT_GT(glyphs.half_blocks, 50) << tmux.last().dump();
        }
        // The figure's captions stand as text by their points, and so does the axis name
        // drawn into its pixels.
        EXPECT_EQ(tmux.last().text(10, 40, 1), "O") << tmux.last().dump();
        EXPECT_EQ(tmux.last().text(10, 75, 1), "x") << tmux.last().dump();
        // The text screen comes back whole, in the program's own text mode.
        tmux.keys("Space");
        EXPECT_TRUE(tmux.wait_for(4, 2, "press keys")) << tmux.last().dump();
        EXPECT_TRUE(tmux.last().contains("PROBE")) << tmux.last().dump();
    }
}

// With pixels (which tmux does not show) the cells around and behind the picture are its
// background colour, as in the cell views, not the terminal's own with a picture in a corner.
TEST(PicturesInATerminal, ThePictureBackgroundFillsTheScreenWithPixelsToo) {
    for (const char* way : {"sixel", "kitty"}) {
        SCOPED_TRACE(way);
        TerminalSession tmux(std::string("background-") + way,
                             std::string("cd '") + ZOL_DATA_DIR + "' && env ZOL_GRAPHICS=" + way +
                                 " TERM=tmux-256color LANG=C.UTF-8 '" + ZOL_TERMINAL_PROBE +
                                 "'; sleep 60");
        ASSERT_TRUE(tmux.wait_for(4, 2, "press keys")) << tmux.last().dump();
        tmux.type("b");
        int blue = 0;
        for (int tries = 0; tries < 100 && blue < 2000; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const TerminalScreen screen = tmux.whole_screen();
            blue = 0;
            for (int r = 0; r < 25; ++r) {
                for (int c = 0; c < 80; ++c)
                    blue += screen.attribute(r, c) >> 4 == 1 && screen.text(r, c, 1) == " ";
            }
        }
        EXPECT_EQ(blue, 2000) << tmux.whole_screen().dump();
        tmux.keys("Space");
        EXPECT_TRUE(tmux.wait_for(4, 2, "press keys")) << tmux.last().dump();
    }
}

}  // namespace

}  // namespace zol
