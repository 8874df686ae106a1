// Code page 437 text, as the data files hold it, turned into UTF-8 for the page's fonts.
#pragma once

#include <string>

#include "platform/cp437.h"

inline void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {  // every PC glyph lies in the Basic Multilingual Plane
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Printable ASCII stands for itself; every other byte is its PC glyph.
inline void append_cp437(std::string& out, unsigned char c) {
    append_utf8(out, c >= 0x20 && c < 0x7F ? static_cast<char32_t>(c) : vpc::cp437_to_unicode(c));
}

inline std::string cp437_to_utf8(const std::string& text) {
    std::string out;
    for (const char c : text) {
        append_cp437(out, static_cast<unsigned char>(c));
    }
    return out;
}
