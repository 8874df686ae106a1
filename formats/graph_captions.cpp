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

}  // namespace

std::span<const GraphCaption> graph_captions(int graph_number) {
    switch (graph_number) {
        case 1:
            return graph_1;
        case 2:
            return graph_2;
        case 3:
            return graph_3;
        case 4:
            return graph_4;
        case 5:
            return graph_5;
        case 6:
            return graph_6;
        case 7:
            return graph_7;
        case 8:
            return graph_8;
        case 9:
            return graph_9;
        case 10:
            return graph_10;
        case 21:
            return graph_21;
        case 22:
            return graph_22;
        case 23:
            return graph_23;
        case 24:
            return graph_24;
        default:
            return {};
    }
}

}  // namespace zol::inline formats
