// The figure language: what each command draws, the text-grid coordinates, and the refusals,
// above all the one that keeps a drawing out of the cells the programs write text into.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/graph_records.h"
#include "platform/cga.h"
#include "tests/common/scratch_folder.h"
#include "tests/figures/figure_runner.h"

namespace zol {

namespace {

class MakeFigure : public ::testing::Test {
  protected:
    // Compiles `source` and loads the result onto a cleared screen; false when it was refused.
    bool compile(const std::string& source) {
        write_file("figure.fig", source);
        std::filesystem::remove("figure.g2");
        if (run_make_figure("figure.fig figure.g2") != 0) {
            return false;
        }
        const std::vector<std::uint8_t> records = read_bytes("figure.g2");
        picture.assign(vpc::cga_buffer_size, 0);
        apply_graph_records(records.data(), records.size(), picture.data());
        return true;
    }

    int pixel(int x, int y) const { return vpc::cga_get_pixel(picture.data(), x, y); }

    int inked() const {
        int count = 0;
        for (int y = 0; y < vpc::cga_height; ++y) {
            for (int x = 0; x < vpc::cga_width; ++x) {
                count += pixel(x, y) != 0;
            }
        }
        return count;
    }

    std::string messages() const { return read_whole_file("make_figure.err"); }

    ScratchFolder folder;
    std::vector<std::uint8_t> picture;
};

TEST_F(MakeFigure, GridCoordinatesCountCellsOfEightPixels) {
    ASSERT_TRUE(compile("pixel c20-1 r10+4 white\npixel c0 r0 cyan\npixel 319 199 magenta\n"));
    EXPECT_EQ(pixel(159, 84), 3);
    EXPECT_EQ(pixel(0, 0), 1);
    EXPECT_EQ(pixel(319, 199), 2);
    EXPECT_EQ(inked(), 3);
}

TEST_F(MakeFigure, ALineIncludesBothEndsAndNothingBeyond) {
    ASSERT_TRUE(compile("line 10 50 13 50 magenta\nline 100 20 100 17 cyan\n"));
    for (int x = 10; x <= 13; ++x) {
        EXPECT_EQ(pixel(x, 50), 2) << x;
    }
    for (int y = 17; y <= 20; ++y) {
        EXPECT_EQ(pixel(100, y), 1) << y;
    }
    EXPECT_EQ(inked(), 8);
}

// A steep diagonal must stay connected: every row between the ends gets a pixel.
TEST_F(MakeFigure, ASteepLineHasAPixelOnEveryRow) {
    ASSERT_TRUE(compile("line 40 10 47 90 white\n"));
    for (int y = 10; y <= 90; ++y) {
        int on_row = 0;
        for (int x = 40; x <= 47; ++x) {
            on_row += pixel(x, y) == 3;
        }
        EXPECT_EQ(on_row, 1) << "row " << y;
    }
    EXPECT_EQ(pixel(40, 10), 3);
    EXPECT_EQ(pixel(47, 90), 3);
}

TEST_F(MakeFigure, DashesFollowTheirOnAndOffLengths) {
    ASSERT_TRUE(compile("dashed 0 5 11 5 white 2 3\n"));
    const std::string expected = "##...##...##";
    for (int x = 0; x < 12; ++x) {
        EXPECT_EQ(pixel(x, 5), expected[static_cast<std::size_t>(x)] == '#' ? 3 : 0) << x;
    }
}

// The outline closes, so a fill inside stays inside.
TEST_F(MakeFigure, FillStopsAtACircle) {
    ASSERT_TRUE(compile("circle 160 100 30 white\nfill 160 100 cyan\n"));
    EXPECT_EQ(pixel(160, 100), 1);
    EXPECT_EQ(pixel(160, 71), 1);
    EXPECT_EQ(pixel(160, 70), 3);  // the circle itself
    EXPECT_EQ(pixel(160, 69), 0);  // outside
    EXPECT_EQ(pixel(190, 100), 3);
    EXPECT_EQ(pixel(191, 100), 0);
    EXPECT_EQ(pixel(179, 119), 1);  // inside, near the outline at 45 degrees
    EXPECT_EQ(pixel(184, 124), 0);  // outside it
}

TEST_F(MakeFigure, ABoxIsFilledAndARectangleIsOnlyItsEdges) {
    ASSERT_TRUE(compile("box 10 10 12 12 magenta\nrect 20 10 24 14 cyan\n"));
    EXPECT_EQ(pixel(11, 11), 2);
    EXPECT_EQ(pixel(20, 10), 1);
    EXPECT_EQ(pixel(24, 14), 1);
    EXPECT_EQ(pixel(22, 12), 0);
    EXPECT_EQ(inked(), 9 + 16);
}

TEST_F(MakeFigure, CommentsAreSkippedButAHashInsideQuotesIsText) {
    ASSERT_TRUE(
        compile("# a figure\n\n   pixel 1 1 white   # the corner\ntext 0 100 white \"#\"\n"));
    EXPECT_EQ(pixel(1, 1), 3);
    int text_pixels = 0;
    for (int y = 100; y < 108; ++y) {
        for (int x = 0; x < 8; ++x) {
            text_pixels += pixel(x, y) == 3;
        }
    }
    EXPECT_GT(text_pixels, 8);  // the glyph of '#', drawn
}

// Lettering is drawn and kept as a label after the pixels; black lettering, which erases, is not.
TEST_F(MakeFigure, TextIsKeptAsALabelToo) {
    ASSERT_TRUE(
        compile("text 299 83 white \"x\"\ntext c2 r3+1 cyan \"3-4\"\n"
                "text 10 150 black \"no\"\n"));
    const std::vector<std::uint8_t> records = read_bytes("figure.g2");
    const std::vector<GraphLabel> expected{{299, 83, 3, "x"}, {16, 25, 1, "3-4"}};
    EXPECT_EQ(read_graph_labels(records.data(), records.size()), expected);
    EXPECT_GT(inked(), 10);
}

TEST_F(MakeFigure, WritesNothingButRecordsForInkedBytes) {
    ASSERT_TRUE(compile("pixel 0 0 white\npixel 3 1 cyan\n"));
    const std::vector<std::uint8_t> expected{0x00, 0x00, 0xC0, 0x00, 0x20, 0x01};
    EXPECT_EQ(read_bytes("figure.g2"), expected);
}

// Graph 3's captions cover rows 19 to 21 from column 0; the question number line covers row 1,
// columns 1 to 14, and the prompt row 23, columns 0 to 30.
TEST_F(MakeFigure, AGraphsCaptionCellsMustStayClear) {
    const struct {
        const char* drawing;
        bool accepted;
    } cases[] = {
        {"pixel 0 151 white", true},     // the row above the first caption
        {"pixel 0 152 white", false},    // first pixel of "The circle inscribed ..."
        {"pixel 303 159 white", false},  // last pixel of its 38th cell
        {"pixel 304 159 white", true},   // the 39th cell is free
        {"pixel 184 175 white", true},   // row 21 holds only 23 characters
        {"pixel 183 175 white", false},
        {"pixel 7 8 white", true},  // column 0 of the question number line is free
        {"pixel 8 8 white", false},
        {"pixel 119 15 white", false},
        {"pixel 120 8 white", true},
        {"pixel 247 191 white", false},  // the prompt, column 30
        {"pixel 248 184 white", true},
        {"line 0 140 319 140 white", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compile(std::string("graph 3\n") + c.drawing + "\n"), c.accepted) << c.drawing;
    }
    // Without a graph number nothing is checked.
    EXPECT_TRUE(compile("pixel 0 152 white\n"));
}

// A picture's own captions are kept after the pixels and take the place of the built-in ones of
// its graph number, also in the check of the cells that must stay clear.
TEST_F(MakeFigure, CaptionsAreKeptInThePictureAndReplaceTheBuiltInOnes) {
    ASSERT_TRUE(
        compile("graph 3\ncaption 5 2 \"P(1,1)\"\ncaption 19 0 \"40\\xF8 \\x5C\"\n"
                "pixel 200 160 white\n"));
    const std::vector<std::uint8_t> records = read_bytes("figure.g2");
    const std::vector<PictureCaption> expected{{5, 2, "P(1,1)"}, {19, 0, "40\xF8 \\"}};
    EXPECT_EQ(read_graph_captions(records.data(), records.size()), expected);
    EXPECT_TRUE(read_graph_labels(records.data(), records.size()).empty());
    EXPECT_EQ(pixel(200, 160), 3);  // graph 3's own table, not shown now, no longer applies
    EXPECT_EQ(inked(), 1);
    const struct {
        const char* drawing;
        bool accepted;
    } cases[] = {
        {"pixel 15 40 white", true},   // beside "P(1,1)"
        {"pixel 16 40 white", false},  // its first cell
        {"pixel 63 47 white", false},  // its last
        {"pixel 64 47 white", true},
        {"pixel 39 159 white", false},  // the fifth cell of the second caption
        {"pixel 40 159 white", true},
        {"pixel 8 8 white", false},  // the question number line still counts
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            compile(std::string("graph 3\ncaption 5 2 \"P(1,1)\"\ncaption 19 0 \"40 \\xF8 \"\n") +
                    c.drawing + "\n"),
            c.accepted)
            << c.drawing;
    }
}

TEST_F(MakeFigure, ARefusalNamesTheLineAndWritesNoPicture) {
    const struct {
        const char* source;
        const char* message;
    } cases[] = {
        {"pixel 1 1 white\nsquare 1 1 5 white\n", "line 2"},
        {"line 1 1 5 white\n", "line 1"},
        {"pixel 1 1 red\n", "colour"},
        {"pixel 1x 1 white\n", "not a whole number"},
        {"pixel c2.5 1 white\n", "not a coordinate"},
        {"circle 10 10 0 white\n", "at least 1"},
        {"arc 10 10 5 90 30 white\n", "smaller angle"},
        {"text 0 0 white \"open\n", "quote"},
        {"graph 12\n", "names no picture file"},
        {"caption 5 1 \"A\"\n", "needs a graph N"},
        {"graph 3\ncaption 25 0 \"A\"\n", "rows 0-24"},
        {"graph 3\ncaption 4 38 \"ABC\"\n", "column 40"},
        {"graph 3\ncaption 23 30 \"A\"\n", "overlaps the space-bar prompt"},
        {"graph 3\ncaption 1 14 \"A\"\n", "overlaps the question number line"},
        {"graph 3\ncaption 6 2 \"P(1,1)\"\ncaption 6 7 \"Q\"\n", "overlaps the caption \"P(1,1)\""},
        {"graph 3\ncaption 6 2 \"\"\n", "hold a character"},
        {"graph 3\ncaption 6 2 \"90\\xG8\"\n", "\\xHH"},
        {"graph 3\ncaption 6 2 \"90\xC2\xB0\"\n", "printable ASCII"},
        {"graph 3\npixel 0 160 white\n", "row 20, column 0"},
    };
    for (const auto& c : cases) {
        write_file("figure.fig", c.source);
        std::filesystem::remove("figure.g2");
        EXPECT_EQ(run_make_figure("figure.fig figure.g2"), 1) << c.source;
        EXPECT_NE(messages().find(c.message), std::string::npos) << c.source << messages();
        EXPECT_FALSE(std::filesystem::exists("figure.g2")) << c.source;
    }
}

TEST_F(MakeFigure, RefusesAMissingSourceOrUnwritableOutput) {
    write_file("figure.fig", "pixel 1 1 white\n");
    EXPECT_EQ(run_make_figure("missing.fig out.g2"), 1);
    EXPECT_EQ(run_make_figure("figure.fig no-such-folder/out.g2"), 1);
    EXPECT_NE(run_make_figure("figure.fig"), 0);
}

}  // namespace

}  // namespace zol
