// The last screen of a program, written onto the terminal's normal screen when it ends.
#pragma once

#include <string>

#include "platform/backend.h"

namespace vpc {

// The backend draws on the terminal's alternate screen, which vanishes when the program ends; the
// PC left its last screen (the error lines above all) for the user to read. This gives the bytes
// that paint that screen again: every cell in its glyph and colours, in plain ANSI sequences,
// then the cursor on the line after the program's cursor.
// utf8: the glyphs as UTF-8, else as the locale's own characters or their ASCII stand-ins.
std::string screen_dump(const Machine& machine, int rows, int columns, bool colour,
                        bool sixteen_colours, bool utf8 = true);

// A program that ends in mode 4 has written its last lines over the picture: they are given as
// plain text lines, one for each row that holds any.
std::string graphics_text_dump(const Machine& machine, int rows, bool utf8 = true);

}  // namespace vpc
