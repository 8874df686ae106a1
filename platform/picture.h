// The 320 x 200 four-colour picture of mode 4, turned into what a terminal can show: pixels
// (indexed, scaled by a whole factor) or coloured braille symbols with its text as text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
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

// The picture's colour numbers (0-3), row by row, each pixel repeated `scale` times both ways.
std::vector<std::uint8_t> mode4_indices(const Machine& machine, int scale);

struct SymbolCell {
    char32_t glyph = U' ';
    int foreground = 7;  // PC colours
    int background = 0;
};

// The picture on 80 x 25 cells: each cell is a braille pattern of 2 x 4 dots (a dot for each
// 2 x 2 pixels, lit when any of them is), a full block where the cell is one solid colour; the
// teletype's text stands as readable text from where it began.
std::array<SymbolCell, 2000> mode4_symbols(const Machine& machine);

// The kitty graphics protocol's escape sequences that show RGB pixels at the cursor.
std::string kitty_image(const std::vector<std::uint8_t>& indices, int width, int height,
                        const std::array<int, 4>& pc_colours);

}  // namespace vpc
