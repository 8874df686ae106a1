// Sixel data for a picture of indexed pixels, made by libsixel, which is opened the first time
// a picture is encoded.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vpc {

// The picture's colour numbers (0-3, row by row) in the four PC colours; nothing when libsixel
// cannot be opened, so the caller shows the picture another way.
std::optional<std::string> sixel_image(const std::vector<std::uint8_t>& indices, int width,
                                       int height, const std::array<int, 4>& pc_colours);

}  // namespace vpc
