#include "formats/graph_captions.h"

namespace zol::inline formats {

namespace {

// One entry per line, in the order the captions are written.
// clang-format off

// Graph 1, question 8: parallel lines m and n in the coordinate plane.
constexpr GraphCaption graph_1[] = {
    {6, 8, " m"},
    {11, 8, " n"},
    {5, 21, "y"},
    {10, 16, "-3"},
    {10, 20, "O"},
    {14, 16, " P"},
    {18, 1, "m goes through O, n through P and"},
    {19, 1, "(0,-3), and m || n. Which equation"},
    {20, 1, "is m?"},
};

// Graph 2, question 11: triangle ABC cut by DE parallel to BC.
constexpr GraphCaption graph_2[] = {
    {3, 13, "D"},
    {5, 12, " x"},
    {8, 13, "B"},
    {1, 15, "A"},
    {2, 20, "E"},
    {8, 32, "C"},
    {18, 0, "In triangle ABC, D is on side AB, E"},
    {19, 0, "is on side AC and DE is parallel to"},
    {20, 0, "BC. If AD = 4, DE = 5 and BC = 15, how"},
    {21, 0, "long is x, the length of DB?"},
};

// Graph 3, question 15: the circle inscribed in a square, the corners shaded.
constexpr GraphCaption graph_3[] = {
    {19, 0, "The circle inscribed in the square has"},
    {20, 0, "a radius of 4 inches. What is the area"},
    {21, 0, "of the 4 shaded pieces?"},
};

// Graph 4, question 18: segment PQ in the coordinate plane.
constexpr GraphCaption graph_4[] = {
    {11, 15, "Q = (-6, -1)"},
    {6, 31, "P =  "},
    {7, 31, "(1, 1)"},
    {19, 1, "How many units long is segment PQ"},
    {20, 1, "in the (x,y) coordinate plane?"},
};

// Graph 5, question 12: parallelogram ABCD in the coordinate plane.
constexpr GraphCaption graph_5[] = {
    {5, 12, "A(3,4)              B"},
    {9, 31, "BC = 5"},
    {12, 7, "D(0,0)              C"},
    {19, 0, "B(18,4) and C(15,0): find the area of"},
    {20, 0, "ABCD in units^2"},
};

// Graph 6, question 53: a ball sunk in a cylindrical tank, the water risen by h.
constexpr GraphCaption graph_6[] = {
    {5, 29, "h"},
    {6, 19, " 4"},
    {11, 19, " 3"},
    {19, 0, "The ball sinks and the water rises h. "},
    {20, 0, "Find h, in inches. "},
};

// Graph 7, question 27: a running track with semicircular ends.
constexpr GraphCaption graph_7[] = {
    {3, 15, "A"},
    {5, 13, "r"},
    {12, 8, "      |<- 100 m ->|    "},
    {17, 5, "Two straight sides, each 100 m"},
    {18, 5, "long, join the two semicircular"},
    {19, 5, "ends, of radius r = 36 m. A lap"},
    {20, 5, "runs from A around to A. What is"},
    {21, 5, "its length, nearest meter?"},
};

// Graph 8, question 35: segment AC with its midpoint B, and segment DE.
constexpr GraphCaption graph_8[] = {
    {3, 10, " AC = 6x - 4         "},
    {10, 9, "  DE = 2x + 5          "},
    {17, 14, "DE = AB      "},
    {6, 6, "A"},
    {6, 16, "B"},
    {6, 26, "C"},
    {13, 11, "D"},
    {13, 21, "E"},
    {20, 0, "If B bisects AC and DE = AB, what"},
    {21, 0, "value of x fits these figures?"},
};

// Graph 9, question 42: the distance from a point to a line.
constexpr GraphCaption graph_9[] = {
    {3, 10, "        P(4,3)       "},
    {12, 10, "O"},
    {14, 30, "m"},
    {5, 11, "y"},
    {9, 11, "1 "},
    {7, 20, "d"},
    {9, 19, "Q  "},
    {11, 28, "x "},
    {20, 1, "Line m: x + 3y = 6. Find PQ."},
};

// Graph 10, question 47: an isosceles triangle between parallel lines m and n.
constexpr GraphCaption graph_10[] = {
    {6, 8, " m"},
    {11, 8, " n"},
    {5, 24, "x"},
    {12, 18, "145\xF8 "},
    {20, 1, "Lines m and n are parallel, and the two"},
    {21, 1, "marked sides match. What is angle x?"},
};

// Graph 21, with the solution of question 41: a 3-4-5 right triangle, sin A and tan B.
// Code page 437 character 0xC4 draws the fraction bars.
constexpr GraphCaption graph_21[] = {
    {2, 20, "B"},
    {9, 28, "A"},
    {10, 19, "C"},
    {5, 16, "3"},
    {3, 5, "     BC"},
    {4, 5, "sinA=\xC4\xC4"},
    {5, 5, "     AB"},
    {6, 5, "  = 3/5"},
    {13, 25, "      AC"},
    {14, 25, " tanB=\xC4\xC4"},
    {15, 25, "      BC"},
    {16, 25, "   = 4/3"},
};

// Graph 22, with the solution of question 51: an inscribed and a central angle.
constexpr GraphCaption graph_22[] = {
    {14, 15, "C"},
    {8, 16, "A"},
    {8, 24, "B"},
    {10, 19, "O"},
};

// Graph 23, with the solution of question 56: the perpendicular bisector of a segment.
constexpr GraphCaption graph_23[] = {
    {2, 15, "y"},
    {7, 19, "(2, 7)"},
    {12, 28, "(11,2)"},
    {13, 22, "R"},
    {10, 18, "d"},
    {9, 24, "M"},
};

// Graph 24, with the solution of question 59: a point inside a triangle, one side extended.
constexpr GraphCaption graph_24[] = {
    {7, 26, "B"},
    {13, 26, "C"},
    {10, 20, "A"},
    {8, 22, "E"},
    {10, 24, "D"},
};

// clang-format on

// Where each caption of a graph stands and how long it is, entry by entry with its captions: the
// pictures are drawn around these places, so a caption's text may change only within them.
constexpr CaptionSlot graph_1_slots[] = {{6, 8, 2},   {11, 8, 2},  {5, 21, 1},
                                         {10, 16, 2}, {10, 20, 1}, {14, 16, 2},
                                         {18, 1, 33}, {19, 1, 34}, {20, 1, 5}};
constexpr CaptionSlot graph_2_slots[] = {{3, 13, 1},  {5, 12, 2}, {8, 13, 1},  {1, 15, 1},
                                         {2, 20, 1},  {8, 32, 1}, {18, 0, 35}, {19, 0, 35},
                                         {20, 0, 38}, {21, 0, 28}};
constexpr CaptionSlot graph_3_slots[] = {{19, 0, 38}, {20, 0, 38}, {21, 0, 23}};
constexpr CaptionSlot graph_4_slots[] = {
    {11, 15, 12}, {6, 31, 5}, {7, 31, 6}, {19, 1, 33}, {20, 1, 30}};
constexpr CaptionSlot graph_5_slots[] = {
    {5, 12, 21}, {9, 31, 6}, {12, 7, 21}, {19, 0, 37}, {20, 0, 15}};
constexpr CaptionSlot graph_6_slots[] = {
    {5, 29, 1}, {6, 19, 2}, {11, 19, 2}, {19, 0, 38}, {20, 0, 19}};
constexpr CaptionSlot graph_7_slots[] = {{3, 15, 1},  {5, 13, 1},  {12, 8, 23}, {17, 5, 30},
                                         {18, 5, 31}, {19, 5, 31}, {20, 5, 32}, {21, 5, 26}};
constexpr CaptionSlot graph_8_slots[] = {{3, 10, 21}, {10, 9, 23}, {17, 14, 13}, {6, 6, 1},
                                         {6, 16, 1},  {6, 26, 1},  {13, 11, 1},  {13, 21, 1},
                                         {20, 0, 33}, {21, 0, 30}};
constexpr CaptionSlot graph_9_slots[] = {{3, 10, 21}, {12, 10, 1}, {14, 30, 1},
                                         {5, 11, 1},  {9, 11, 2},  {7, 20, 1},
                                         {9, 19, 3},  {11, 28, 2}, {20, 1, 28}};
constexpr CaptionSlot graph_10_slots[] = {{6, 8, 2},   {11, 8, 2},  {5, 24, 1},
                                          {12, 18, 5}, {20, 1, 39}, {21, 1, 36}};
constexpr CaptionSlot graph_21_slots[] = {{2, 20, 1},  {9, 28, 1},  {10, 19, 1}, {5, 16, 1},
                                          {3, 5, 7},   {4, 5, 7},   {5, 5, 7},   {6, 5, 7},
                                          {13, 25, 8}, {14, 25, 8}, {15, 25, 8}, {16, 25, 8}};
constexpr CaptionSlot graph_22_slots[] = {{14, 15, 1}, {8, 16, 1}, {8, 24, 1}, {10, 19, 1}};
constexpr CaptionSlot graph_23_slots[] = {{2, 15, 1},  {7, 19, 6},  {12, 28, 6},
                                          {13, 22, 1}, {10, 18, 1}, {9, 24, 1}};
constexpr CaptionSlot graph_24_slots[] = {
    {7, 26, 1}, {13, 26, 1}, {10, 20, 1}, {8, 22, 1}, {10, 24, 1}};

struct CaptionedGraph {
    int graph_number;
    std::span<const GraphCaption> captions;
    std::span<const CaptionSlot> layout;
};

constexpr CaptionedGraph captioned_graphs[] = {
    {1, graph_1, graph_1_slots},    {2, graph_2, graph_2_slots},    {3, graph_3, graph_3_slots},
    {4, graph_4, graph_4_slots},    {5, graph_5, graph_5_slots},    {6, graph_6, graph_6_slots},
    {7, graph_7, graph_7_slots},    {8, graph_8, graph_8_slots},    {9, graph_9, graph_9_slots},
    {10, graph_10, graph_10_slots}, {21, graph_21, graph_21_slots}, {22, graph_22, graph_22_slots},
    {23, graph_23, graph_23_slots}, {24, graph_24, graph_24_slots},
};

const CaptionedGraph* captioned_graph(int graph_number) {
    for (const CaptionedGraph& graph : captioned_graphs) {
        if (graph.graph_number == graph_number) {
            return &graph;
        }
    }
    return nullptr;
}

}  // namespace

std::span<const GraphCaption> graph_captions(int graph_number) {
    const CaptionedGraph* graph = captioned_graph(graph_number);
    return graph != nullptr ? graph->captions : std::span<const GraphCaption>{};
}

std::span<const CaptionSlot> graph_caption_layout(int graph_number) {
    const CaptionedGraph* graph = captioned_graph(graph_number);
    return graph != nullptr ? graph->layout : std::span<const CaptionSlot>{};
}

}  // namespace zol::inline formats
