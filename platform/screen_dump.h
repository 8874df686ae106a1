// The last screen of a program, written onto the terminal's normal screen when it ends.
#pragma once

#include <string>

#include "platform/backend.h"

namespace vpc {

// Curses draws on the terminal's alternate screen, which vanishes when the program ends; the
// PC left its last screen (the error lines above all) for the user to read. This gives the bytes
// that paint that screen again: every cell in its glyph and colours, in plain ANSI sequences,
// then the cursor on the line after the program's cursor.
std::string screen_dump(const Machine& machine, int rows, int columns, bool colour,
                        bool sixteen_colours);

}  // namespace vpc
