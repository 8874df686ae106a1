/*
 * Maps a graph number to a fixed table of row, column and length triples and returns a view of
 * that table. The switch is the one way to reach the arrays, so a new graph needs both an array
 * and a case. Nothing is computed or changed at run time.
 */
#include "formats/graph_caption_layout.h"

#include <array>

namespace zol::inline formats {

namespace {

// {6, 8, 2} is row 6, column 8, two cells long, so it covers columns 8 and 9.
constexpr CaptionSlot graph_1[] = {{6, 8, 2},   {11, 8, 2},  {5, 21, 1},  {10, 16, 2}, {10, 20, 1},
                                   {14, 16, 2}, {18, 1, 33}, {19, 1, 34}, {20, 1, 5}};
// The entries follow the order of writing, not the order down the screen: row 1 comes fourth here.
// Sorting them would pair slots with the wrong captions.
constexpr CaptionSlot graph_2[] = {{3, 13, 1}, {5, 12, 2},  {8, 13, 1},  {1, 15, 1},  {2, 20, 1},
                                   {8, 32, 1}, {18, 0, 35}, {19, 0, 35}, {20, 0, 38}, {21, 0, 28}};
constexpr CaptionSlot graph_3[] = {{19, 0, 38}, {20, 0, 38}, {21, 0, 23}};
constexpr CaptionSlot graph_4[] = {{11, 15, 12}, {6, 31, 5}, {7, 31, 6}, {19, 1, 33}, {20, 1, 30}};
constexpr CaptionSlot graph_5[] = {{5, 12, 21}, {9, 31, 6}, {12, 7, 21}, {19, 0, 37}, {20, 0, 15}};
constexpr CaptionSlot graph_6[] = {{5, 29, 1}, {6, 19, 2}, {11, 19, 2}, {19, 0, 38}, {20, 0, 19}};
constexpr CaptionSlot graph_7[] = {{3, 15, 1},  {5, 13, 1},  {12, 8, 23}, {17, 5, 30},
                                   {18, 5, 31}, {19, 5, 31}, {20, 5, 32}, {21, 5, 26}};
constexpr CaptionSlot graph_8[] = {{3, 10, 21}, {10, 9, 23}, {17, 14, 13}, {6, 6, 1},
                                   {6, 16, 1},  {6, 26, 1},  {13, 11, 1},  {13, 21, 1},
                                   {20, 0, 33}, {21, 0, 30}};
constexpr CaptionSlot graph_9[] = {{3, 10, 21}, {12, 10, 1}, {14, 30, 1}, {5, 11, 1}, {9, 11, 2},
                                   {7, 20, 1},  {9, 19, 3},  {11, 28, 2}, {20, 1, 28}};
constexpr CaptionSlot graph_10[] = {{6, 8, 2},   {11, 8, 2},  {5, 24, 1},
                                    {12, 18, 5}, {20, 1, 39}, {21, 1, 36}};
// Rows 3 to 6 at column 5 and rows 13 to 16 at column 25 are two blocks of stacked lines; the
// slots of a block share column and length, which keeps its lines aligned.
constexpr CaptionSlot graph_21[] = {{2, 20, 1},  {9, 28, 1},  {10, 19, 1}, {5, 16, 1},
                                    {3, 5, 7},   {4, 5, 7},   {5, 5, 7},   {6, 5, 7},
                                    {13, 25, 8}, {14, 25, 8}, {15, 25, 8}, {16, 25, 8}};
constexpr CaptionSlot graph_22[] = {{14, 15, 1}, {8, 16, 1}, {8, 24, 1}, {10, 19, 1}};
constexpr CaptionSlot graph_23[] = {{2, 15, 1},  {7, 19, 6},  {12, 28, 6},
                                    {13, 22, 1}, {10, 18, 1}, {9, 24, 1}};
constexpr CaptionSlot graph_24[] = {{7, 26, 1}, {13, 26, 1}, {10, 20, 1}, {8, 22, 1}, {10, 24, 1}};

}  // namespace

// The span points into a static array, so it stays valid for the whole run, and it takes its size
// from the array, so no count has to be kept in step.
std::span<const CaptionSlot> graph_caption_layout(int graph_number) {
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
        // Zero, negative numbers, 11 to 20 and those above 24 end here; the empty span lets a
        // caller's loop run zero times.
        default:
            return {};
    }
}

}  // namespace zol::inline formats
