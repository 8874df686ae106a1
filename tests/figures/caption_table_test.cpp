// Every caption stands where the question programs write it: the positions and lengths are fixed
// for each figure, and a text of the wrong length would cut into the drawing or leave part of it
// uncovered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/graph_captions.h"

namespace zol {

namespace {

struct Slot {
    int row;
    int column;
    int length;
};

struct Layout {
    int graph;
    std::vector<Slot> slots;
};

// The fixed table of positions and lengths, in writing order.
const std::vector<Layout> fixed_layout = {
    {1,
     {{6, 8, 2},
      {11, 8, 2},
      {5, 21, 1},
      {10, 16, 2},
      {10, 20, 1},
      {14, 16, 2},
      {18, 1, 33},
      {19, 1, 34},
      {20, 1, 5}}},
    {2,
     {{3, 13, 1},
      {5, 12, 2},
      {8, 13, 1},
      {1, 15, 1},
      {2, 20, 1},
      {8, 32, 1},
      {18, 0, 35},
      {19, 0, 35},
      {20, 0, 38},
      {21, 0, 28}}},
    {3, {{19, 0, 38}, {20, 0, 38}, {21, 0, 23}}},
    {4, {{11, 15, 12}, {6, 31, 5}, {7, 31, 6}, {19, 1, 33}, {20, 1, 30}}},
    {5, {{5, 12, 21}, {9, 31, 6}, {12, 7, 21}, {19, 0, 37}, {20, 0, 15}}},
    {6, {{5, 29, 1}, {6, 19, 2}, {11, 19, 2}, {19, 0, 38}, {20, 0, 19}}},
    {7,
     {{3, 15, 1},
      {5, 13, 1},
      {12, 8, 23},
      {17, 5, 30},
      {18, 5, 31},
      {19, 5, 31},
      {20, 5, 32},
      {21, 5, 26}}},
    {8,
     {{3, 10, 21},
      {10, 9, 23},
      {17, 14, 13},
      {6, 6, 1},
      {6, 16, 1},
      {6, 26, 1},
      {13, 11, 1},
      {13, 21, 1},
      {20, 0, 33},
      {21, 0, 30}}},
    {9,
     {{3, 10, 21},
      {12, 10, 1},
      {14, 30, 1},
      {5, 11, 1},
      {9, 11, 2},
      {7, 20, 1},
      {9, 19, 3},
      {11, 28, 2},
      {20, 1, 28}}},
    {10, {{6, 8, 2}, {11, 8, 2}, {5, 24, 1}, {12, 18, 5}, {20, 1, 39}, {21, 1, 36}}},
    {21,
     {{2, 20, 1},
      {9, 28, 1},
      {10, 19, 1},
      {5, 16, 1},
      {3, 5, 7},
      {4, 5, 7},
      {5, 5, 7},
      {6, 5, 7},
      {13, 25, 8},
      {14, 25, 8},
      {15, 25, 8},
      {16, 25, 8}}},
    {22, {{14, 15, 1}, {8, 16, 1}, {8, 24, 1}, {10, 19, 1}}},
    {23, {{2, 15, 1}, {7, 19, 6}, {12, 28, 6}, {13, 22, 1}, {10, 18, 1}, {9, 24, 1}}},
    {24, {{7, 26, 1}, {13, 26, 1}, {10, 20, 1}, {8, 22, 1}, {10, 24, 1}}},
};

TEST(CaptionTable, EveryEntryStandsAtItsFixedPlaceWithItsFixedLength) {
    for (const Layout& layout : fixed_layout) {
        const auto captions = graph_captions(layout.graph);
        ASSERT_EQ(captions.size(), layout.slots.size()) << "graph " << layout.graph;
        for (std::size_t i = 0; i < captions.size(); ++i) {
            const GraphCaption& caption = captions[i];
            const Slot& slot = layout.slots[i];
            const std::string where =
                "graph " + std::to_string(layout.graph) + ", entry " + std::to_string(i + 1);
            EXPECT_EQ(caption.row, slot.row) << where;
            EXPECT_EQ(caption.column, slot.column) << where;
            EXPECT_EQ(std::string(caption.text).size(), static_cast<std::size_t>(slot.length))
                << where << ": \"" << caption.text << "\"";
        }
    }
}

TEST(CaptionTable, NumbersWithoutAFigureHaveNoCaptions) {
    for (int graph : {-1, 0, 11, 15, 19, 20, 25, 99}) {
        EXPECT_TRUE(graph_captions(graph).empty()) << "graph " << graph;
    }
}

// The BIOS writes the text as it stands: a control character would move the cursor instead of
// showing a glyph, and markup characters of the text windows mean nothing here.
TEST(CaptionTable, TextsHoldOnlyCharactersThatShowAsGlyphs) {
    for (const Layout& layout : fixed_layout) {
        for (const GraphCaption& caption : graph_captions(layout.graph)) {
            const std::string text = caption.text;
            for (char c : text) {
                const auto code = static_cast<unsigned char>(c);
                EXPECT_GE(code, 32) << "graph " << layout.graph << ": \"" << text << "\"";
                EXPECT_NE(code, 127) << "graph " << layout.graph << ": \"" << text << "\"";
                EXPECT_EQ(std::string("{}@~").find(c), std::string::npos)
                    << "graph " << layout.graph << ": \"" << text << "\"";
            }
            EXPECT_NE(text.find_first_not_of(' '), std::string::npos)
                << "graph " << layout.graph << ": a caption of blanks only";
        }
    }
}

// Rows 17 to 21 carry the question's wording: each line starts a word at its first column and
// the wording does not run off the 40 columns of the screen.
TEST(CaptionTable, WordingLinesStartWithTextAndFitTheScreen) {
    for (const Layout& layout : fixed_layout) {
        for (const GraphCaption& caption : graph_captions(layout.graph)) {
            const std::string text = caption.text;
            EXPECT_LE(caption.column + static_cast<int>(text.size()), 40)
                << "graph " << layout.graph << ": \"" << text << "\"";
            if (caption.row >= 17 && caption.row <= 21) {
                EXPECT_NE(text.front(), ' ') << "graph " << layout.graph << ": \"" << text << "\"";
            }
        }
    }
}

}  // namespace

}  // namespace zol
