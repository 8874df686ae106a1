// Text in the 320 x 200 mode, drawn as the BIOS draws it: 8 x 8 cells on a 40 x 25 grid.
#pragma once

#include <cstdint>

#include "platform/backend.h"

namespace vpc {

// Draws one character cell: every pixel of the cell becomes `colour` or background colour 0.
void draw_graphics_character(Machine& machine, int row, int column, std::uint8_t c, int colour);

// Moves the picture up by one text row and blanks the bottom row.
void scroll_graphics_up(Machine& machine);

// INT 10h AH=06h in mode 4, on text cells of 8 x 8 pixels; what is freed becomes colour 0.
void scroll_graphics_window(Machine& machine, int lines, int top, int left, int bottom, int right);

}  // namespace vpc
