#include "formats/graph_captions.h"

namespace {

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

}  // namespace

std::span<const GraphCaption> graph_captions(int graph_number) {
    switch (graph_number) {
        case 1:
            return graph_1;
        default:
            return {};
    }
}
