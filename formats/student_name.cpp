/*
 * Converts student names between UTF-8 and code page 437, one character at a time. The way in
 * filters characters and limits the length; the way out only trims the line end and translates.
 */
#include "formats/student_name.h"

#include <cstdint>

#include "platform/cp437.h"

namespace zol::inline formats {

namespace {

constexpr unsigned char first_name_ascii = ' ';
constexpr unsigned char last_name_ascii = 'z';

}  // namespace

bool is_name_character(unsigned char c) {
    return (c >= first_name_ascii && c <= last_name_ascii) || vpc::is_cp437_letter(c);
}

std::string name_from_utf8(std::string_view utf8, std::size_t longest) {
    std::string name;
    std::size_t at = 0;
    // The limit counts characters kept, not bytes read, so a dropped one takes no room: with
    // `longest` 2, "a~b" gives "ab".
    while (at < utf8.size() && name.size() < longest) {
        std::size_t length = 1;
        const char32_t u = vpc::utf8_character(utf8.substr(at), length);
        at += length;
        const unsigned char c = u < 0x80 ? static_cast<unsigned char>(u) : vpc::cp437_high_byte(u);
        if (c != 0 && is_name_character(c))
            name += static_cast<char>(c);
    }
    return name;
}

std::string name_to_utf8(std::string_view cp437) {
    while (!cp437.empty() && (cp437.back() == '\n' || cp437.back() == '\r'))
        cp437.remove_suffix(1);
    std::string text;
    for (const char c : cp437) {
        // Where char is signed, 0x82 is negative and would pass the test below as ASCII without
        // this cast.
        const auto byte = static_cast<std::uint8_t>(c);
        // Control codes stay what they are: a page escapes them, and no name holds one.
        vpc::append_utf8(text, byte < 0x80 ? byte : vpc::cp437_to_unicode(byte));
    }
    return text;
}

}  // namespace zol::inline formats
