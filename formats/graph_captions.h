// The captions that the question programs write over the graph pictures: labels of the figure
// and, at rows 17 to 21, the question's own wording. Rows and columns are those of the BIOS text
// output in mode 4: 25 rows of 40 columns of 8 x 8 cells.
#pragma once

#include <span>

namespace zol::inline formats {

struct GraphCaption {
    int row;
    int column;
    const char* text;  // code page 437; written as it stands, without markup
};

// Where a caption stands and how long it is: fixed for every figure, whatever its text says, so
// that the pictures are drawn around them.
struct CaptionSlot {
    int row;
    int column;
    int length;
};

// The captions of graph `graph_number` in the order they are written; empty for a number that
// has none.
std::span<const GraphCaption> graph_captions(int graph_number);
// Their slots, entry by entry; empty for a number that has no captions.
std::span<const CaptionSlot> graph_caption_layout(int graph_number);

}  // namespace zol::inline formats
