// Where the captions of each graph stand and how long each is: fixed for every figure, whatever
// its texts say, so that the pictures are drawn around them.
#pragma once

#include <span>

namespace zol::inline formats {

struct CaptionSlot {
    int row;
    int column;
    int length;
};

// The slots of graph `graph_number` in the order the captions are written; empty for a number
// that has no captions.
std::span<const CaptionSlot> graph_caption_layout(int graph_number);

}  // namespace zol::inline formats
