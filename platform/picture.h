// The 320 x 200 four-colour picture of mode 4, turned into what a terminal can show: pixels
// (indexed, scaled by a whole factor, centred in the 80 x 25 cells) or cells of braille dots or
// half blocks with its text as text.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/backend.h"

namespace vpc {

struct Rgb {
    std::uint8_t r, g, b;
};

// The sixteen PC colours.
Rgb pc_colour_rgb(int pc_colour);

// The PC colour of each of the four picture colours: 0 is the background colour the program
// set, 1-3 the BIOS palette's cyan, magenta and white.
std::array<int, 4> mode4_pc_colours(int background);

// The largest whole factor a picture is scaled by: 2560 x 1600 pixels, more than a full 4K
// screen's worth of 80 x 25 cells shows crisply. A terminal that reports a huge window (or
// nonsense) then costs at most a picture of that size.
constexpr int largest_picture_scale = 8;

// Where the scaled picture goes: the cell its top-left corner is in, and the background
// pixels before it inside that cell, so that it stands in the middle of the 80 x 25 cells.
struct PicturePlacement {
    int scale = 1;
    int row = 0;
    int column = 0;
    int left_pad = 0;
    int top_pad = 0;

    int width() const;  // of the image sent, pads included
    int height() const;
};

// Whether the picture may reach into the screen's last row. A sixel image that does moves the
// cursor below the screen, and the terminal scrolls everything up a row.
enum class LastRow { free, kept_clear };

// The placement on cells of the given size in pixels; 0 when the terminal does not say, and
// then the picture is shown at scale 1 from the top-left corner.
PicturePlacement place_picture(int cell_width, int cell_height, LastRow last_row = LastRow::free);

// The picture's colour numbers (0-3), row by row, each pixel repeated `scale` times both ways,
// after the placement's pads of colour 0.
std::vector<std::uint8_t> mode4_indices(const Machine& machine, const PicturePlacement& placement);

struct SymbolCell {
    char32_t glyph = U' ';
    int foreground = 7;  // PC colours
    int background = 0;
};

// How the picture's pixels become cells.
enum class CellPattern {
    braille,      // 2 x 4 dots a cell (a dot for 2 x 2 pixels), a full block where solid
    half_blocks,  // two halves a cell (4 x 4 pixels each), for fonts without braille
    text_only,    // the picture's text alone, where the terminal can show no pattern at all
};

// The picture on 80 x 25 cells. The teletype's text stands as readable text: each part of a
// line set off from the rest by two or more blanks starts at twice the column it began at in
// the 40-column picture, so each label stays by what it names. The lettering the program said
// the pixels hold (`Machine::picture_labels`) stands as text where its pixels begin, its dots
// taken out.
std::array<SymbolCell, 2000> mode4_cells(const Machine& machine, CellPattern pattern);

}  // namespace vpc
