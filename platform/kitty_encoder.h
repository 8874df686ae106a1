// The kitty graphics protocol's escape sequences for a picture of indexed pixels.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vpc {

// The picture (colour numbers 0-3, row by row, in the four PC colours, 0 clear) as RGBA pixels at
// the cursor, which stays where it is. Each picture replaces the one shown before. The pixels
// are compressed with zlib, opened the first time a picture is made; without it they go as
// they are, which costs only bytes.
std::string kitty_image(const std::vector<std::uint8_t>& indices, int width, int height,
                        const std::array<int, 4>& pc_colours);

// Takes the picture away.
std::string kitty_delete();

}  // namespace vpc
