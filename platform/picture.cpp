#include "platform/picture.h"

#include <zlib.h>

#include "platform/cga.h"

namespace vpc {

namespace {

constexpr std::array<Rgb, 16> pc_palette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

std::string base64(const std::uint8_t* data, std::size_t size) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    for (std::size_t i = 0; i < size; i += 3) {
        const unsigned n = static_cast<unsigned>(data[i]) << 16 |
                           (i + 1 < size ? static_cast<unsigned>(data[i + 1]) << 8 : 0) |
                           (i + 2 < size ? data[i + 2] : 0);
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < size ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < size ? digits[n & 63] : '=';
    }
    return out;
}

// Braille dot bits by (column, row) inside the 2 x 4 pattern.
constexpr std::uint8_t braille_bit[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};

}  // namespace

Rgb pc_colour_rgb(int pc_colour) {
    return pc_palette[static_cast<std::size_t>(pc_colour & 15)];
}

std::array<int, 4> mode4_pc_colours(int background) {
    return {background & 15, 11, 13, 15};
}

std::vector<std::uint8_t> mode4_indices(const Machine& machine, int scale) {
    const int width = cga_width * scale;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * cga_height * scale);
    const std::uint8_t* cga = machine.cga_buffer();
    for (int y = 0; y < cga_height * scale; ++y) {
        for (int x = 0; x < width; ++x) {
            out[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint8_t>(cga_get_pixel(cga, x / scale, y / scale));
        }
    }
    return out;
}

std::array<SymbolCell, 2000> mode4_symbols(const Machine& machine) {
    const std::array<int, 4> colours = mode4_pc_colours(machine.background);
    const std::uint8_t* cga = machine.cga_buffer();
    std::array<SymbolCell, 2000> cells;
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            SymbolCell& cell = cells[static_cast<std::size_t>(row * 80 + column)];
            cell.background = colours[0];
            int count[4] = {};
            std::uint8_t bits = 0;
            for (int dy = 0; dy < 4; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    bool lit = false;
                    for (int py = 0; py < 2; ++py) {
                        for (int px = 0; px < 2; ++px) {
                            const int c =
                                cga_get_pixel(cga, column * 4 + dx * 2 + px, row * 8 + dy * 2 + py);
                            ++count[c];
                            lit = lit || c != 0;
                        }
                    }
                    if (lit)
                        bits |= braille_bit[dx][dy];
                }
            }
            int main_colour = 1;
            for (int c = 2; c < 4; ++c) {
                if (count[c] > count[main_colour])
                    main_colour = c;
            }
            cell.foreground = colours[static_cast<std::size_t>(main_colour)];
            if (count[main_colour] == 32) {
                cell.glyph = U'\u2588';
            } else if (bits != 0) {
                cell.glyph = U'\u2800' + bits;
            }
        }
    }
    // Text cells are eight pixels wide, two terminal cells: their glyph pixels give way to the
    // characters themselves, each run of text written from where it starts.
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 40;) {
            if (machine.graphics_text[static_cast<std::size_t>(row * 40 + column)] == 0) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < 40 &&
                   machine.graphics_text[static_cast<std::size_t>(row * 40 + column)] != 0) {
                ++column;
            }
            for (int t = start * 2; t < column * 2; ++t) {
                cells[static_cast<std::size_t>(row * 80 + t)] = {U' ', colours[3], colours[0]};
            }
            for (int i = start; i < column; ++i) {
                SymbolCell& cell =
                    cells[static_cast<std::size_t>(row * 80 + start * 2 + (i - start))];
                cell.glyph = machine.graphics_text[static_cast<std::size_t>(row * 40 + i)];
                cell.foreground = colours[3];
            }
        }
    }
    return cells;
}

std::string kitty_image(const std::vector<std::uint8_t>& indices, int width, int height,
                        const std::array<int, 4>& pc_colours) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(indices.size() * 3);
    for (std::uint8_t index : indices) {
        const Rgb c = pc_colour_rgb(pc_colours[index & 3]);
        rgb.push_back(c.r);
        rgb.push_back(c.g);
        rgb.push_back(c.b);
    }
    uLongf packed_size = compressBound(static_cast<uLong>(rgb.size()));
    std::vector<std::uint8_t> packed(packed_size);
    compress2(packed.data(), &packed_size, rgb.data(), static_cast<uLong>(rgb.size()), 6);
    const std::string payload = base64(packed.data(), packed_size);
    std::string out;
    constexpr std::size_t chunk = 4096;
    for (std::size_t at = 0; at < payload.size(); at += chunk) {
        const bool last = at + chunk >= payload.size();
        out += "\x1b_G";
        if (at == 0) {
            out += "a=T,f=24,o=z,q=2,C=1,s=" + std::to_string(width) +
                   ",v=" + std::to_string(height) + ",";
        }
        out += last ? "m=0;" : "m=1;";
        out += payload.substr(at, chunk);
        out += "\x1b\\";
    }
    return out;
}

}  // namespace vpc
