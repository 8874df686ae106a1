// Pixel addressing of the colour graphics adapter's 320 x 200 four-colour mode (BIOS mode 4).
// Even scan lines live in the first 8 KB of the buffer, odd ones in the second; each byte holds
// four pixels with the leftmost in the two high bits.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vpc {

constexpr int cga_width = 320;
constexpr int cga_height = 200;
constexpr std::size_t cga_buffer_size = 0x4000;  // 16 KB, of which 16000 bytes are visible
constexpr std::size_t cga_odd_bank = 0x2000;
constexpr int cga_bytes_per_line = 80;

constexpr std::size_t cga_offset(int x, int y) {
    return static_cast<std::size_t>(y & 1) * cga_odd_bank +
           static_cast<std::size_t>(cga_bytes_per_line * (y / 2) + x / 4);
}

constexpr int cga_shift(int x) {
    return 6 - 2 * (x % 4);
}

inline int cga_get_pixel(const std::uint8_t* buffer, int x, int y) {
    return (buffer[cga_offset(x, y)] >> cga_shift(x)) & 3;
}

inline void cga_set_pixel(std::uint8_t* buffer, int x, int y, int colour) {
    std::uint8_t& cell = buffer[cga_offset(x, y)];
    const int shift = cga_shift(x);
    cell = static_cast<std::uint8_t>((cell & ~(3 << shift)) | ((colour & 3) << shift));
}

}  // namespace vpc
