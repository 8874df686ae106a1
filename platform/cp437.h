// Code page 437, the PC's character set, as Unicode: what each video memory byte looks like.
#pragma once

#include <cstdint>
#include <string>

namespace vpc {

// The glyph of a character cell. Control codes have their PC glyphs (smileys, arrows, notes),
// so no cell byte ever reaches a terminal as a control character.
char32_t cp437_to_unicode(std::uint8_t c);

// Appends one character to UTF-8 text.
void append_utf8(std::string& out, char32_t u);

}  // namespace vpc
