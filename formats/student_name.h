// The student's name as the score file keeps it: code page 437, like the suite's other text
// files, so a name with accents is one byte a letter (é 0x82, ñ 0xA4) and fits the field.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zol::inline formats {

// The most characters a name has: the name entry's field, and the score file's line 1 with
// its line feed in 23 bytes.
constexpr std::size_t longest_student_name = 22;

// Whether a code page 437 character may be part of a name: the blank, digits, letters and
// punctuation up to "z" (not "{", "|", "}" or "~"), and the code page's own letters.
bool is_name_character(unsigned char c);

// A name given as UTF-8 (an account's name) in code page 437: the characters a name may hold,
// in order, at most `longest` of them; the others (and malformed bytes) are left out.
std::string name_from_utf8(std::string_view utf8, std::size_t longest = longest_student_name);

// A name read from a score file as UTF-8, for pages and reports; the line end is not part of it.
std::string name_to_utf8(std::string_view cp437);

}  // namespace zol::inline formats
