#include "platform/picture.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/cga.h"
#include "platform/cp437.h"
#include "platform/font8x8.h"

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

constexpr int screen_rows = 25;
constexpr int screen_columns = 80;
constexpr int text_columns = 40;  // of the picture's own text, 8 pixels each
constexpr int cell_pixels_wide = cga_width / screen_columns;
constexpr int cell_pixels_high = cga_height / screen_rows;

constexpr int glyph_size = 8;  // of the 8 x 8 font the picture's lettering is drawn in

constexpr char32_t full_block = U'\u2588';
constexpr char32_t upper_half_block = U'\u2580';
constexpr char32_t lower_half_block = U'\u2584';
constexpr char32_t braille_blank = U'\u2800';

// Braille dot bits by (column, row) inside the 2 x 4 pattern.
constexpr std::uint8_t braille_bit[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};

// A cell is one byte of each of its eight scan lines: four pixels across, two for each braille
// dot column (the byte's high and low halves).
static_assert(cell_pixels_wide == 4 && cell_pixels_high == 8);
constexpr std::uint8_t left_pixels = 0xF0;
constexpr std::uint8_t right_pixels = 0x0F;

std::uint8_t cell_line(const std::uint8_t* cga, int row, int column, int line) {
    return cga[cga_offset(column * cell_pixels_wide, row * cell_pixels_high + line)];
}

// How many of a byte's four pixels have each colour, one count in each of its four bytes.
constexpr std::array<std::uint32_t, 256> colour_counts = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte) {
        for (std::size_t shift = 0; shift < 8; shift += 2)
            table[byte] += 1U << (8 * ((byte >> shift) & 3));
    }
    return table;
}();

// The colour numbers found in a cell's pixels, counted.
struct ColourCount {
    int count[4] = {};

    // The counts of one cell's lines, added in the table's form (at most 32 fit each byte).
    explicit ColourCount(std::uint32_t packed) {
        for (int c = 0; c < 4; ++c)
            count[c] = static_cast<int>((packed >> (8 * c)) & 0xFF);
    }
    // The picture colour (1-3) most of the lit pixels have; 1 when none is lit.
    int main_colour() const {
        int best = 1;
        for (int c = 2; c < 4; ++c) {
            if (count[c] > count[best])
                best = c;
        }
        return best;
    }
};

SymbolCell braille_cell(const std::uint8_t* cga, int row, int column,
                        const std::array<int, 4>& colours) {
    std::uint32_t packed = 0;
    std::uint8_t bits = 0;
    for (int line = 0; line < cell_pixels_high; ++line) {
        const std::uint8_t pixels = cell_line(cga, row, column, line);
        packed += colour_counts[pixels];
        const int dot_row = line / 2;
        if ((pixels & left_pixels) != 0)
            bits |= braille_bit[0][dot_row];
        if ((pixels & right_pixels) != 0)
            bits |= braille_bit[1][dot_row];
    }
    const ColourCount all(packed);
    const int main = all.main_colour();
    SymbolCell cell{U' ', colours[static_cast<std::size_t>(main)], colours[0]};
    if (all.count[main] == cell_pixels_wide * cell_pixels_high) {
        cell.glyph = full_block;
    } else if (bits != 0) {
        cell.glyph = braille_blank + bits;
    }
    return cell;
}

// A half is shown when any of its pixels is lit, so thin lines stay; where both halves are, the
// cell is one block in the colour most of them have, which reads right without colours too.
SymbolCell half_block_cell(const std::uint8_t* cga, int row, int column,
                           const std::array<int, 4>& colours) {
    constexpr int half = cell_pixels_high / 2;
    std::uint32_t packed = 0;
    bool top_lit = false;
    bool bottom_lit = false;
    for (int line = 0; line < cell_pixels_high; ++line) {
        const std::uint8_t pixels = cell_line(cga, row, column, line);
        packed += colour_counts[pixels];
        if (pixels != 0)
            (line < half ? top_lit : bottom_lit) = true;
    }
    const ColourCount all(packed);
    SymbolCell cell{U' ', colours[static_cast<std::size_t>(all.main_colour())], colours[0]};
    if (top_lit && bottom_lit) {
        cell.glyph = full_block;
    } else if (top_lit) {
        cell.glyph = upper_half_block;
    } else if (bottom_lit) {
        cell.glyph = lower_half_block;
    }
    return cell;
}

// A fraction bar, which stands over the whole of what it divides.
constexpr char fraction_bar = '\xC4';

// The end of the part of a line that begins at `at`: its words, joined by single blanks, or a
// fraction bar, which is a part of its own.
int part_end(std::string_view line, int at) {
    const auto size = static_cast<int>(line.size());
    const auto char_at = [line](int i) { return line[static_cast<std::size_t>(i)]; };
    const bool bar = char_at(at) == fraction_bar;
    int end = at;
    while (end < size) {
        const char c = char_at(end);
        const bool word_follows =
            end + 1 < size && char_at(end + 1) != ' ' && (char_at(end + 1) == fraction_bar) == bar;
        if (c == ' ' ? !word_follows || bar : (c == fraction_bar) != bar)
            break;
        ++end;
    }
    return end;
}

// A part as it is shown. A length marker such as "|<- 100 m ->|" and a fraction bar are as long
// as the pixels they stand for: drawn out to the cells their pixels cover, a marker from where
// its first bar is to where its last one is.
std::string stretched_part(std::string_view part) {
    const std::size_t length = part.size();
    if (part.front() == fraction_bar)
        return std::string(2 * length, fraction_bar);
    if (length < 4 || !part.starts_with("|<") || !part.ends_with(">|"))
        return std::string(part);
    std::string_view inner = part.substr(2, length - 4);
    while (!inner.empty() && inner.front() == '-')
        inner.remove_prefix(1);
    while (!inner.empty() && inner.back() == '-')
        inner.remove_suffix(1);
    const std::size_t dashes = 2 * length - 1 - 4 - inner.size();
    const std::size_t left = dashes / 2;
    return "|<" + std::string(left, '-') + std::string(inner) + std::string(dashes - left, '-') +
           ">|";
}

// The pixels with the lettering the program said it drew taken out, so no dots are left of it.
std::array<std::uint8_t, cga_buffer_size> without_labels(const Machine& machine) {
    std::array<std::uint8_t, cga_buffer_size> cga{};
    std::copy_n(machine.cga_buffer(), cga_buffer_size, cga.begin());
    for (const PictureLabel& label : machine.picture_labels) {
        for (std::size_t i = 0; i < label.text.size(); ++i) {
            const std::uint8_t* glyph = font8x8_glyph(static_cast<unsigned char>(label.text[i]));
            for (int gy = 0; gy < glyph_size; ++gy) {
                for (int gx = 0; gx < glyph_size; ++gx) {
                    const int x = label.x + glyph_size * static_cast<int>(i) + gx;
                    const int y = label.y + gy;
                    const bool ink = (glyph[gy] & (0x80 >> gx)) != 0;
                    if (ink && x >= 0 && x < cga_width && y >= 0 && y < cga_height &&
                        cga_get_pixel(cga.data(), x, y) == label.colour)
                        cga_set_pixel(cga.data(), x, y, 0);
                }
            }
        }
    }
    return cga;
}

// The picture's lettering as text, from the cell nearest its first character's left edge, in
// the row that holds most of its height.
void place_labels(const Machine& machine, const std::array<int, 4>& colours,
                  std::array<SymbolCell, 2000>& cells) {
    for (const PictureLabel& label : machine.picture_labels) {
        const int row = (label.y + cell_pixels_high / 2) / cell_pixels_high;
        const auto length = static_cast<int>(label.text.size());
        const int column =
            std::min((label.x + cell_pixels_wide / 2) / cell_pixels_wide, screen_columns - length);
        if (row < 0 || row >= screen_rows || column < 0)
            continue;
        for (int i = 0; i < length; ++i) {
            cells[static_cast<std::size_t>(row * screen_columns + column + i)] = {
                cp437_to_unicode(
                    static_cast<std::uint8_t>(label.text[static_cast<std::size_t>(i)])),
                colours[static_cast<std::size_t>(label.colour & 3)], colours[0]};
        }
    }
}

// The teletype's text over the cells: the glyph pixels under it give way to the characters.
void place_text(const Machine& machine, const std::array<int, 4>& colours,
                std::array<SymbolCell, 2000>& cells) {
    const auto cell_at = [&cells](int row, int column) -> SymbolCell& {
        return cells[static_cast<std::size_t>(row * screen_columns + column)];
    };
    for (int row = 0; row < screen_rows; ++row) {
        const auto* text = machine.graphics_text.data() + row * text_columns;
        for (int column = 0; column < text_columns;) {
            if (text[column] == 0) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < text_columns && text[column] != 0)
                ++column;
            for (int t = start * 2; t < column * 2; ++t)
                cell_at(row, t) = {U' ', colours[3], colours[0]};
            const std::string_view line(reinterpret_cast<const char*>(text + start),
                                        static_cast<std::size_t>(column - start));
            for (int at = 0; at < static_cast<int>(line.size());) {
                if (line[static_cast<std::size_t>(at)] == ' ') {
                    ++at;
                    continue;
                }
                const int end = part_end(line, at);
                const std::string part = stretched_part(
                    line.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(end - at)));
                for (std::size_t i = 0; i < part.size(); ++i) {
                    cell_at(row, (start + at) * 2 + static_cast<int>(i)).glyph =
                        cp437_to_unicode(static_cast<std::uint8_t>(part[i]));
                }
                at = end;
            }
        }
    }
}

}  // namespace

Rgb pc_colour_rgb(int pc_colour) {
    return pc_palette[static_cast<std::size_t>(pc_colour & 15)];
}

std::array<int, 4> mode4_pc_colours(int background) {
    return {background & 15, 11, 13, 15};
}

int PicturePlacement::width() const {
    return cga_width * scale + left_pad;
}

int PicturePlacement::height() const {
    return cga_height * scale + top_pad;
}

PicturePlacement place_picture(int cell_width, int cell_height, LastRow last_row) {
    PicturePlacement placement;
    if (cell_width <= 0 || cell_height <= 0)
        return placement;
    const int area_width = screen_columns * cell_width;
    const int area_height = screen_rows * cell_height;
    const int usable_height =
        last_row == LastRow::kept_clear ? area_height - cell_height : area_height;
    placement.scale = std::clamp(std::min(area_width / cga_width, usable_height / cga_height), 1,
                                 largest_picture_scale);
    const int height = cga_height * placement.scale;
    const int left = std::max(0, (area_width - cga_width * placement.scale) / 2);
    const int top = std::max(0, std::min((area_height - height) / 2, usable_height - height));
    placement.column = left / cell_width;
    placement.left_pad = left % cell_width;
    placement.row = top / cell_height;
    placement.top_pad = top % cell_height;
    return placement;
}

std::vector<std::uint8_t> mode4_indices(const Machine& machine, const PicturePlacement& placement) {
    const int scale = std::clamp(placement.scale, 1, largest_picture_scale);
    const auto width = static_cast<std::size_t>(cga_width * scale + placement.left_pad);
    std::vector<std::uint8_t> out(width *
                                  static_cast<std::size_t>(cga_height * scale + placement.top_pad));
    const std::uint8_t* cga = machine.cga_buffer();
    for (int y = 0; y < cga_height; ++y) {
        // One scaled line, then its copies below it.
        auto line =
            out.begin() + static_cast<std::ptrdiff_t>(
                              (static_cast<std::size_t>(placement.top_pad + y * scale)) * width);
        for (int x = 0; x < cga_width; ++x) {
            std::fill_n(line + placement.left_pad + x * scale, scale,
                        static_cast<std::uint8_t>(cga_get_pixel(cga, x, y)));
        }
        for (int copy = 1; copy < scale; ++copy) {
            std::copy_n(line, width, line + static_cast<std::ptrdiff_t>(copy * width));
        }
    }
    return out;
}

std::array<SymbolCell, 2000> mode4_cells(const Machine& machine, CellPattern pattern) {
    const std::array<int, 4> colours = mode4_pc_colours(machine.background);
    const auto pixels = without_labels(machine);
    const std::uint8_t* cga = pixels.data();
    std::array<SymbolCell, 2000> cells;
    for (int row = 0; row < screen_rows; ++row) {
        for (int column = 0; column < screen_columns; ++column) {
            SymbolCell& cell = cells[static_cast<std::size_t>(row * screen_columns + column)];
            switch (pattern) {
                case CellPattern::braille:
                    cell = braille_cell(cga, row, column, colours);
                    break;
                case CellPattern::half_blocks:
                    cell = half_block_cell(cga, row, column, colours);
                    break;
                case CellPattern::text_only:
                    cell = {U' ', colours[3], colours[0]};
                    break;
            }
        }
    }
    place_labels(machine, colours, cells);
    place_text(machine, colours, cells);
    return cells;
}

}  // namespace vpc
