// The virtual PC's 8 x 8 character font, used by the BIOS teletype in graphics mode and by the
// picture tools for captions.
#pragma once

#include <cstdint>

namespace vpc {

// The 8 bytes of the glyph of code page 437 character `code`: the top pixel row first, bit 7 the
// leftmost pixel. Printable ASCII and the few code page 437 symbols that the suite writes are
// drawn; every other code gives a blank glyph.
const std::uint8_t* font8x8_glyph(unsigned char code);

}  // namespace vpc
