// make_logo OUTPUT: draws the menu's logo into a CGA mode-4 screen image and writes its 16384
// bytes to OUTPUT. Only integer arithmetic is used, so every build draws the same bytes and the
// shipped data/zollogo.pic can be checked against this program.
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "formats/logo.h"
#include "platform/cga.h"
#include "platform/font8x8.h"
#include "tools/common/circle_steps.h"
#include "tools/common/line_pixels.h"

namespace zol {

namespace {

// Colour 0 is the background, which the menu sets to blue.
constexpr int cyan = 1;
constexpr int magenta = 2;
constexpr int white = 3;
constexpr int scrolled_rows = 8;

class Canvas {
  public:
    Canvas() : bytes_(vpc::cga_buffer_size, 0) {}

    // The menu writes a line feed on the bottom text row once the logo is on the screen, and
    // the BIOS scrolls the picture up one text row (8 pixel rows) for it; the logo is drawn on
    // the 192 rows that stay, stored 8 rows lower so that it ends up whole.
    void dot(int x, int y, int colour) {
        y += scrolled_rows;
        if (x >= 0 && x < vpc::cga_width && y >= scrolled_rows && y < vpc::cga_height) {
            vpc::cga_set_pixel(bytes_.data(), x, y, colour);
        }
    }

    void fill(int left, int top, int right, int bottom, int colour) {
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                dot(x, y, colour);
            }
        }
    }

    // Bresenham's line; `width` pixels side by side, since a single pixel column looks thinner
    // than a single pixel row.
    void line(int x0, int y0, int x1, int y1, int colour, int width = 1) {
        for (const auto& [x, y] : line_pixels(x0, y0, x1, y1)) {
            for (int i = 0; i < width; ++i) {
                dot(x + i, y, colour);
            }
        }
    }

    void frame(int left, int top, int right, int bottom, int colour) {
        fill(left, top, right, top, colour);
        fill(left, bottom, right, bottom, colour);
        fill(left, top, left + 1, bottom, colour);
        fill(right - 1, top, right, bottom, colour);
    }

    // Midpoint circle; `filled` paints the inside in the same colour.
    void circle(int cx, int cy, int radius, int colour, bool filled) {
        for (const auto& [x, y] : circle_steps(radius)) {
            if (filled) {
                fill(cx - x, cy + y, cx + x, cy + y, colour);
                fill(cx - x, cy - y, cx + x, cy - y, colour);
                fill(cx - y, cy + x, cx + y, cy + x, colour);
                fill(cx - y, cy - x, cx + y, cy - x, colour);
            } else {
                dot(cx + x, cy + y, colour);
                dot(cx - x, cy + y, colour);
                dot(cx + x, cy - y, colour);
                dot(cx - x, cy - y, colour);
                dot(cx + y, cy + x, colour);
                dot(cx - y, cy + x, colour);
                dot(cx + y, cy - x, colour);
                dot(cx - y, cy - x, colour);
            }
        }
    }

    // Text in the 8 x 8 font, each font pixel drawn as a `scale` x `scale` block.
    void text(int left, int top, std::string_view words, int colour, int scale = 1) {
        for (std::size_t i = 0; i < words.size(); ++i) {
            const std::uint8_t* glyph = vpc::font8x8_glyph(static_cast<unsigned char>(words[i]));
            const int cell_left = left + static_cast<int>(i) * 8 * scale;
            for (int row = 0; row < 8; ++row) {
                for (int column = 0; column < 8; ++column) {
                    if ((glyph[row] >> (7 - column)) & 1) {
                        fill(cell_left + column * scale, top + row * scale,
                             cell_left + column * scale + scale - 1, top + row * scale + scale - 1,
                             colour);
                    }
                }
            }
        }
    }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  private:
    std::vector<std::uint8_t> bytes_;
};

// Text `words` centred on the screen, `scale` times the font size.
int centred_left(std::string_view words, int scale) {
    // The last cell's blank column does not count towards the width seen.
    const int width = static_cast<int>(words.size()) * 8 * scale - scale;
    return (vpc::cga_width - width) / 2;
}

void draw_title(Canvas& canvas) {
    constexpr std::string_view name = "ZOL MATH";
    constexpr int scale = 4;
    const int left = centred_left(name, scale);
    constexpr int top = 16;
    canvas.text(left + 2, top + 2, name, magenta, scale);
    canvas.text(left, top, name, white, scale);
    canvas.fill(left, top + 8 * scale + 2, left + 8 * 8 * scale - scale - 1, top + 8 * scale + 2,
                cyan);
}

// A parabola cut by a line, the points where they meet marked.
void draw_graph(Canvas& canvas) {
    constexpr int ox = 88;  // the origin on the screen
    constexpr int oy = 140;
    canvas.line(26, oy, 150, oy, white);
    canvas.line(150, oy, 146, oy - 2, white);
    canvas.line(150, oy, 146, oy + 2, white);
    canvas.line(ox, 162, ox, 60, white, 2);
    canvas.line(ox, 60, ox - 3, 64, white);
    canvas.line(ox + 1, 60, ox + 4, 64, white);
    for (int tick = -48; tick <= 48; tick += 16) {
        if (tick != 0) {
            canvas.line(ox + tick, oy - 1, ox + tick, oy + 1, white);
        }
    }
    for (int tick = oy - 64; tick < oy; tick += 16) {
        canvas.fill(ox - 2, tick, ox + 3, tick, white);
    }

    // y = x * x / 32, opening upwards from a vertex below the x axis.
    auto parabola = [](int dx) { return oy + 16 - dx * dx / 32; };
    for (int dx = -50; dx < 50; ++dx) {
        canvas.line(ox + dx, parabola(dx), ox + dx + 1, parabola(dx + 1), cyan, 2);
    }
    // The line through the parabola's points at dx = -16 and dx = 40, of slope 3 / 4.
    canvas.line(ox - 32, parabola(-16) + 12, ox + 56, parabola(40) - 12, magenta, 2);
    canvas.circle(ox - 16, parabola(-16), 2, white, true);
    canvas.circle(ox + 40, parabola(40), 2, white, true);
}

// A 3-4-5 right triangle with its inscribed circle, whose radius is a whole number of pixels.
void draw_triangle(Canvas& canvas) {
    constexpr int unit = 24;
    constexpr int left = 186;
    constexpr int bottom = 158;
    constexpr int right = left + 4 * unit;
    constexpr int top = bottom - 3 * unit;
    canvas.circle(left + unit, bottom - unit, unit, magenta, true);
    canvas.circle(left + unit, bottom - unit, unit, cyan, false);
    canvas.line(left, bottom, right, bottom, white);
    canvas.line(left, top, left, bottom, white, 2);
    canvas.line(left, top, right, bottom, white, 2);
    canvas.line(left + 2, bottom - 8, left + 8, bottom - 8, white);
    canvas.line(left + 8, bottom - 8, left + 8, bottom, white);
}

void draw_logo(Canvas& canvas) {
    canvas.frame(2, 2, 317, 189, cyan);
    canvas.frame(6, 5, 313, 186, magenta);
    draw_title(canvas);
    draw_graph(canvas);
    draw_triangle(canvas);
    // The axes' names, the triangle's sides and equation, the motto.
    for (const LogoLettering& lettering : logo_lettering) {
        canvas.text(lettering.x, lettering.y, lettering.text, lettering.colour);
    }
}

}  // namespace

}  // namespace zol

using namespace zol;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_logo OUTPUT\n");
        return 2;
    }
    Canvas canvas;
    draw_logo(canvas);
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const std::vector<std::uint8_t>& bytes = canvas.bytes();
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "%s: could not write the logo\n", argv[1]);
        return 1;
    }
    return 0;
}
