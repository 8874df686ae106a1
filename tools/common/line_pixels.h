// The drawing tools' one way of drawing a straight line, so the figures and the logo agree.
#pragma once

#include <cstdlib>
#include <utility>
#include <vector>

namespace zol {

// The pixels of a straight line from one end to the other (Bresenham), both ends included.
inline std::vector<std::pair<int, int>> line_pixels(int x1, int y1, int x2, int y2) {
    std::vector<std::pair<int, int>> pixels;
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    int x = x1;
    int y = y1;
    for (;;) {
        pixels.emplace_back(x, y);
        if (x == x2 && y == y2) {
            break;
        }
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
    return pixels;
}

}  // namespace zol
