/*
 * Turns one Unicode glyph into the bytes for one terminal cell, trying the most faithful form
 * first and falling back step by step. GlyphEncoder::encode drives it: ASCII goes out as it is, a
 * UTF-8 terminal gets the encoded character, and otherwise the box lines, the locale and the
 * remaining line-drawing symbols are tried before ascii_stand_in answers. Both lookup functions
 * scan constant tables, so the only state is the encoder's two members and the C library's current
 * locale. That locale must be set before encode is called, since wcwidth and wcrtomb both depend
 * on it.
 */
#include "platform/glyphs.h"

#include <climits>
#include <cwchar>

#include "platform/cp437.h"

namespace vpc {

namespace {

// One table row. In line_drawing_table stand_in is a VT100 character that still has to be looked
// up in acsc; in ascii_table it is the byte to send.
struct Pair {
    char32_t glyph;
    char stand_in;
};

// Lines and corners of both kinds, blocks, and the symbols the questions use.
constexpr Pair line_drawing_table[] = {
    {U'\u2500', 'q'}, {U'\u2550', 'q'}, {U'\u2502', 'x'}, {U'\u2551', 'x'}, {U'\u250C', 'l'},
    {U'\u2552', 'l'}, {U'\u2553', 'l'}, {U'\u2554', 'l'}, {U'\u2510', 'k'}, {U'\u2555', 'k'},
    {U'\u2556', 'k'}, {U'\u2557', 'k'}, {U'\u2514', 'm'}, {U'\u2558', 'm'}, {U'\u2559', 'm'},
    {U'\u255A', 'm'}, {U'\u2518', 'j'}, {U'\u255B', 'j'}, {U'\u255C', 'j'}, {U'\u255D', 'j'},
    {U'\u251C', 't'}, {U'\u255E', 't'}, {U'\u255F', 't'}, {U'\u2560', 't'}, {U'\u2524', 'u'},
    {U'\u2561', 'u'}, {U'\u2562', 'u'}, {U'\u2563', 'u'}, {U'\u2534', 'v'}, {U'\u2567', 'v'},
    {U'\u2568', 'v'}, {U'\u2569', 'v'}, {U'\u252C', 'w'}, {U'\u2564', 'w'}, {U'\u2565', 'w'},
    {U'\u2566', 'w'}, {U'\u253C', 'n'}, {U'\u256A', 'n'}, {U'\u256B', 'n'}, {U'\u256C', 'n'},
    {U'\u2588', '0'}, {U'\u2591', 'h'}, {U'\u2592', 'a'}, {U'\u2593', 'a'}, {U'\u00B0', 'f'},
    {U'\u00B1', 'g'}, {U'\u2264', 'y'}, {U'\u2265', 'z'}, {U'\u03C0', '{'}, {U'\u00A3', '}'},
    {U'\u00B7', '~'}, {U'\u2219', '~'}, {U'\u25C6', '`'}, {U'\u2666', '`'}, {U'\u2191', '-'},
    {U'\u2193', '.'}, {U'\u2190', ','}, {U'\u2192', '+'}, {U'\u25B2', '-'}, {U'\u25BC', '.'},
    {U'\u25C4', ','}, {U'\u25BA', '+'},
};

// Chosen so that no text changes its meaning: a power stays a power ("^"), a root a root ("V"),
// a bar a bar, a degree a small circle, and a letter keeps its letter without the accent.
constexpr Pair ascii_table[] = {
    {U'\u2500', '-'}, {U'\u2550', '='}, {U'\u2502', '|'}, {U'\u2551', '|'}, {U'\u2588', '#'},
    {U'\u2591', ':'}, {U'\u2592', '#'}, {U'\u2593', '#'}, {U'\u2580', '"'}, {U'\u2584', '_'},
    {U'\u258C', '['}, {U'\u2590', ']'}, {U'\u25A0', '#'}, {U'\u00B0', 'o'}, {U'\u00B2', '^'},
    {U'\u207F', '^'}, {U'\u221A', 'V'}, {U'\u03C0', 'p'}, {U'\u00B1', '+'}, {U'\u00F7', '/'},
    {U'\u2264', '<'}, {U'\u2265', '>'}, {U'\u2248', '~'}, {U'\u2261', '='}, {U'\u221E', '8'},
    {U'\u00B7', '.'}, {U'\u2219', '.'}, {U'\u2022', '*'}, {U'\u00BD', '/'}, {U'\u00BC', '/'},
    {U'\u2191', '^'}, {U'\u2193', 'v'}, {U'\u2190', '<'}, {U'\u2192', '>'}, {U'\u25B2', '^'},
    {U'\u25BC', 'v'}, {U'\u25C4', '<'}, {U'\u25BA', '>'}, {U'\u2194', '-'}, {U'\u2195', '|'},
    {U'\u00AB', '<'}, {U'\u00BB', '>'}, {U'\u00A0', ' '}, {U'\u00A2', 'c'}, {U'\u00A3', 'L'},
    {U'\u00A5', 'Y'}, {U'\u00DF', 'B'}, {U'\u00B5', 'u'}, {U'\u03B1', 'a'}, {U'\u03B4', 'd'},
    {U'\u03B5', 'e'}, {U'\u03C3', 's'}, {U'\u03C4', 't'}, {U'\u03C6', 'f'}, {U'\u0393', 'G'},
    {U'\u03A3', 'S'}, {U'\u03A6', 'F'}, {U'\u0398', 'O'}, {U'\u03A9', 'W'}, {U'\u2229', 'n'},
    {U'\u00E7', 'c'}, {U'\u00C7', 'C'}, {U'\u00F1', 'n'}, {U'\u00D1', 'N'}, {U'\u00BF', '?'},
    {U'\u00A1', '!'}, {U'\u00AA', 'a'}, {U'\u00BA', 'o'}, {U'\u00E6', 'e'}, {U'\u00C6', 'E'},
    {U'\u0192', 'f'}, {U'\u20A7', 'P'}, {U'\u2302', '^'}, {U'\u263A', 'o'}, {U'\u263B', 'o'},
    {U'\u2665', '*'}, {U'\u2666', '*'}, {U'\u2663', '*'}, {U'\u2660', '*'}, {U'\u25CB', 'o'},
    {U'\u25D8', '#'}, {U'\u25D9', '#'}, {U'\u266A', 'd'}, {U'\u266B', 'd'}, {U'\u263C', '*'},
    {U'\u203C', '!'}, {U'\u00B6', 'P'}, {U'\u00A7', 'S'}, {U'\u25AC', '_'}, {U'\u21A8', '|'},
    {U'\u221F', 'L'}, {U'\u2642', 'm'}, {U'\u2640', 'f'}, {U'\u2310', '-'}, {U'\u00AC', '-'},
    {U'\u2320', '|'}, {U'\u2321', '|'},
};

// Vowels with accents, in the order of their Unicode blocks.
char plain_letter(char32_t glyph) {
    // The ranges stop short of letters that are not accented vowels: U+00C6 and U+00C7 follow the
    // A range but have their own rows in ascii_table. Case is kept, so U+00C9 gives E and U+00E9
    // gives e.
    if (glyph >= U'\u00C0' && glyph <= U'\u00C5')
        return 'A';
    if (glyph >= U'\u00C8' && glyph <= U'\u00CB')
        return 'E';
    if (glyph >= U'\u00CC' && glyph <= U'\u00CF')
        return 'I';
    if (glyph >= U'\u00D2' && glyph <= U'\u00D6')
        return 'O';
    if (glyph >= U'\u00D9' && glyph <= U'\u00DC')
        return 'U';
    if (glyph >= U'\u00E0' && glyph <= U'\u00E5')
        return 'a';
    if (glyph >= U'\u00E8' && glyph <= U'\u00EB')
        return 'e';
    if (glyph >= U'\u00EC' && glyph <= U'\u00EF')
        return 'i';
    if (glyph >= U'\u00F2' && glyph <= U'\u00F6')
        return 'o';
    if (glyph >= U'\u00F9' && glyph <= U'\u00FC')
        return 'u';
    if (glyph == U'\u00FF')
        return 'y';
    // Zero tells ascii_stand_in to go on to its next test.
    return 0;
}

// The Unicode box-drawing block only. Shades and solid blocks start at U+2580 and so do not count
// as lines, which decides when encode tries them.
bool is_line(char32_t glyph) {
    return glyph >= U'\u2500' && glyph <= U'\u257F';
}

}  // namespace

char line_drawing_char(char32_t glyph) {
    for (const Pair& p : line_drawing_table) {
        if (p.glyph == glyph)
            return p.stand_in;
    }
    return 0;
}

char ascii_stand_in(char32_t glyph) {
    if (glyph >= U' ' && glyph < 0x7F)
        return static_cast<char>(glyph);
    for (const Pair& p : ascii_table) {
        if (p.glyph == glyph)
            return p.stand_in;
    }
    if (const char letter = plain_letter(glyph); letter != 0)
        return letter;
    // This has to follow the table search: U+2500 and U+2502 are in the block too, and would turn
    // into "+" instead of "-" and "|".
    if (is_line(glyph))
        return '+';  // every corner, tee and cross
    return '?';
}

// The pairs are copied into a string of the encoder's own, so the caller's view need not outlive
// this call.
GlyphEncoder::GlyphEncoder(bool utf8, std::string_view acsc) : utf8_(utf8), acsc_(acsc) {}

Glyph GlyphEncoder::encode(char32_t glyph) const {
    Glyph out;
    if (glyph >= U' ' && glyph < 0x7F) {
        out.bytes = static_cast<char>(glyph);
        return out;
    }
    if (utf8_) {
        append_utf8(out.bytes, glyph);
        // wcwidth gives -1 for a character the locale cannot print and 2 for a wide one; in both
        // cases the caller is told that the cursor may not land on the next cell.
        out.one_cell = wcwidth(static_cast<wchar_t>(glyph)) == 1;
        return out;
    }
    // Boxes through the line-drawing set first: the locale's own box characters, where it has
    // any, are not always drawn joined.
    if (const char vt100 = line_drawing_char(glyph); vt100 != 0 && is_line(glyph)) {
        // Steps through acsc two bytes at a time; the i + 1 bound ignores an odd byte at the end.
        // With "lZ" in acsc, the double corner U+2554 becomes l in the table and Z is sent. The
        // line_drawing flag must go with it, or the terminal would show a plain letter Z.
        for (std::size_t i = 0; i + 1 < acsc_.size(); i += 2) {
            if (acsc_[i] == vt100) {
                out.bytes = acsc_[i + 1];
                out.line_drawing = true;
                return out;
            }
        }
    }
    char bytes[MB_LEN_MAX];
    // A fresh zeroed state for each glyph, so no shift state carries over from an earlier
    // conversion.
    std::mbstate_t state{};
    const std::size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(glyph), &state);
    // A failed conversion returns the largest size_t, so testing the length first also keeps an
    // unwritten buffer from being read. Longer sequences are turned down, and so are bytes below
    // 0xA0, because 0x80 to 0x9F are control codes in the ISO 8859 sets.
    if (length == 1 && static_cast<unsigned char>(bytes[0]) >= 0xA0) {
        out.bytes.assign(bytes, 1);
        return out;
    }
    // Now the symbols that are not box lines, such as shades, arrows and the degree sign, which
    // the locale was allowed to draw first. A box line that gets here already failed this same
    // search above and will fail it again.
    if (const char vt100 = line_drawing_char(glyph); vt100 != 0) {
        for (std::size_t i = 0; i + 1 < acsc_.size(); i += 2) {
            if (acsc_[i] == vt100) {
                out.bytes = acsc_[i + 1];
                out.line_drawing = true;
                return out;
            }
        }
    }
    // Always a single byte, with "?" as the last resort, so one_cell keeps its default of true.
    out.bytes = ascii_stand_in(glyph);
    return out;
}

}  // namespace vpc
