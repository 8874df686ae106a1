// The BIOS teletype and window scroll, over the machine's video memory.
#pragma once

#include <cstdint>

#include "platform/backend.h"

namespace vpc {

// INT 10h AH=06h on a text page: moves rows top..bottom up by `lines` inside the columns
// left..right and fills the freed rows with blanks of attribute `fill`; 0 lines blanks it all.
void scroll_text_window(std::uint8_t* page, int lines, int top, int left, int bottom, int right,
                        std::uint8_t fill);

// Moves a cursor that lies off the page (25 rows of 80 columns, 40 in mode 4) to its nearest
// cell, as the BIOS keeps it there, so no write at the cursor can land outside the page.
void keep_cursor_on_page(Machine& machine);

// INT 10h AH=0Eh: writes one character at the cursor and moves it on, with CR, LF, backspace and
// bell handled as the BIOS handles them, wrapping at the right edge and scrolling at the bottom.
void teletype_output(Machine& machine, std::uint8_t c);

}  // namespace vpc
