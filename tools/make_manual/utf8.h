// Code page 437 text, as the data files hold it, turned into UTF-8 for the page's fonts.
#pragma once

#include <string>

#include "platform/cp437.h"

namespace zol {

// Printable ASCII stands for itself; every other byte is its PC glyph.
inline void append_cp437(std::string& out, unsigned char c) {
    vpc::append_utf8(out,
                     c >= 0x20 && c < 0x7F ? static_cast<char32_t>(c) : vpc::cp437_to_unicode(c));
}

inline std::string cp437_to_utf8(const std::string& text) {
    std::string out;
    for (const char c : text) {
        append_cp437(out, static_cast<unsigned char>(c));
    }
    return out;
}

}  // namespace zol
