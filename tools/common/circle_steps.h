// The drawing tools' one way of drawing a circle, so the figures and the logo agree.
#pragma once

#include <utility>
#include <vector>

namespace zol {

// The midpoint circle's steps through one octant, (x, y) with x >= y; each gives eight
// symmetric points (+-x, +-y) and (+-y, +-x) about the centre, which keep the outline even.
inline std::vector<std::pair<int, int>> circle_steps(int radius) {
    std::vector<std::pair<int, int>> steps;
    int x = radius;
    int y = 0;
    int error = 1 - radius;
    while (x >= y) {
        steps.emplace_back(x, y);
        ++y;
        if (error < 0) {
            error += 2 * y + 1;
        } else {
            --x;
            error += 2 * (y - x) + 1;
        }
    }
    return steps;
}

}  // namespace zol
