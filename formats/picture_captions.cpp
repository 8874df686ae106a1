/*
 * Chooses between a picture's own captions and the built-in table, turning table entries into
 * PictureCaption so that callers handle one form.
 */
#include "formats/picture_captions.h"

#include "formats/graph_captions.h"

namespace zol::inline formats {

std::vector<PictureCaption> table_captions(int graph_number) {
    std::vector<PictureCaption> captions;
    for (const GraphCaption& caption : graph_captions(graph_number)) {
        captions.push_back({caption.row, caption.column, caption.text});
    }
    return captions;
}

std::vector<PictureCaption> picture_captions(const std::uint8_t* data, std::size_t size,
                                             int graph_number) {
    std::vector<PictureCaption> own = read_graph_captions(data, size);
    // One caption of its own replaces the whole table; the two are never merged.
    return own.empty() ? table_captions(graph_number) : own;
}

}  // namespace zol::inline formats
