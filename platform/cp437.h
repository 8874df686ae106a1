// Code page 437, the PC's character set, as Unicode: what each video memory byte looks like,
// and which byte a typed character is. Header-only, so that the file formats can turn the
// names they keep into text for other programs without linking the platform.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vpc {

namespace cp437_detail {

inline constexpr std::array<char32_t, 32> low_glyphs = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};

inline constexpr std::array<char32_t, 128> high_glyphs = {
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',  // 0x80
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',  // 0x88
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',  // 0x90
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',  // 0x98
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',  // 0xA0
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',  // 0xA8
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',  // 0xB0
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',  // 0xB8
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',  // 0xC0
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',  // 0xC8
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',  // 0xD0
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',  // 0xD8
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',  // 0xE0
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',  // 0xE8
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',  // 0xF0
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',  // 0xF8
};

inline constexpr char32_t house = U'\u2302';  // 0x7F

}  // namespace cp437_detail

// The glyph of a character cell. Control codes have their PC glyphs (smileys, arrows, notes),
// so no cell byte ever reaches a terminal as a control character.
constexpr char32_t cp437_to_unicode(std::uint8_t c) {
    if (c < 0x20)
        return cp437_detail::low_glyphs[c];
    if (c == 0x7F)
        return cp437_detail::house;
    if (c >= 0x80)
        return cp437_detail::high_glyphs[c - 0x80];
    return c;
}

// The byte of the code page's upper half (0x80-0xFF) that shows `u`, or 0 where it has none.
// ASCII and the control glyphs are left out: a typed character never becomes a control code.
constexpr std::uint8_t cp437_high_byte(char32_t u) {
    if (u < 0x80)
        return 0;
    for (std::size_t k = 0; k < cp437_detail::high_glyphs.size(); ++k) {
        if (cp437_detail::high_glyphs[k] == u)
            return static_cast<std::uint8_t>(0x80 + k);
    }
    return 0;
}

// Whether a byte of the upper half is a letter: the accented Latin letters, the Greek ones, and
// the few others Unicode counts as letters (ƒ, ª, º, µ).
constexpr bool is_cp437_letter(std::uint8_t c) {
    return (c >= 0x80 && c <= 0x9A) || c == 0x9F || (c >= 0xA0 && c <= 0xA7) ||
           (c >= 0xE0 && c <= 0xEB) || c == 0xED || c == 0xEE;
}

// How many bytes the UTF-8 sequence that `lead` begins has; 1 for ASCII and a stray byte.
constexpr std::size_t utf8_length(unsigned char lead) {
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// The character that UTF-8 text begins with, and in `length` the bytes it takes. A malformed
// or cut sequence is 0 and its lead byte alone, so whatever follows is read afresh.
constexpr char32_t utf8_character(std::string_view text, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(text[0]);
    length = 1;
    if (lead < 0x80)
        return lead;
    const std::size_t n = utf8_length(lead);
    if (n == 1 || text.size() < n)
        return 0;
    constexpr unsigned char lead_bits[] = {0, 0, 0x1F, 0x0F, 0x07};
    char32_t code = lead & lead_bits[n];
    for (std::size_t k = 1; k < n; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    length = n;
    return code;
}

// Appends one character to UTF-8 text.
inline void append_utf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

}  // namespace vpc
