// Sixel data for a picture of four indexed colours, written here: every pixel exactly as given,
// and the background left clear so the cells beneath show it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vpc {

// The picture's colour numbers (0-3, row by row) in the four PC colours, colour 0 clear.
std::string sixel_image(const std::vector<std::uint8_t>& indices, int width, int height,
                        const std::array<int, 4>& pc_colours);

}  // namespace vpc
