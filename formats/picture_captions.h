// Which captions a picture is shown with: its own, when its file carries any, else the built-in
// table for its graph number (the pictures of the first test carry none).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/graph_records.h"

namespace zol::inline formats {

std::vector<PictureCaption> picture_captions(const std::uint8_t* data, std::size_t size,
                                             int graph_number);

// The built-in table's captions of `graph_number`, in the picture's own form.
std::vector<PictureCaption> table_captions(int graph_number);

}  // namespace zol::inline formats
