// How each character the screen holds reaches a terminal whatever its character set: as UTF-8,
// through the terminal's line-drawing set, as the locale's own character, or as a one-cell ASCII
// stand-in that keeps the text's meaning.
#pragma once

#include <string>
#include <string_view>

namespace vpc {

// What to send for one cell: the bytes, and whether they are in the line-drawing set.
struct Glyph {
    std::string bytes;
    bool line_drawing = false;
    bool one_cell = true;  // the cursor moves exactly one cell when it is written
};

// The one-cell ASCII character that stands for a glyph in no other way to be drawn: lines as
// "-", "|" and "+", letters without their accents, "^" for a superscript two, "V" for a root.
char ascii_stand_in(char32_t glyph);

// The VT100 line-drawing character for a glyph (double lines as single ones), 0 for none.
char line_drawing_char(char32_t glyph);

class GlyphEncoder {
  public:
    // utf8: the terminal takes UTF-8. acsc: the terminal's line-drawing pairs (terminfo's acsc),
    // empty where it has none. A character set that is neither is asked through the C library's
    // locale (wcrtomb) for each glyph's own single byte.
    GlyphEncoder(bool utf8, std::string_view acsc);
    Glyph encode(char32_t glyph) const;

  private:
    bool utf8_;
    std::string acsc_;  // pairs: the VT100 character, then what this terminal sends for it
};

}  // namespace vpc
