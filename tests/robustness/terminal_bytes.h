// What a program sent to its terminal, taken apart: the terminal's own escape sequences and line
// ends are the backend's; any other control byte would be one that a data file let through.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace zol {

// The output without its escape sequences (ECMA-48: CSI, the string sequences OSC, DCS, APC, PM
// and SOS up to their terminator, and the two- and three-byte ESC sequences) and without CR and
// LF. A byte that cannot continue a sequence ends it and is kept, so a stray ESC or a control
// byte inside a sequence still shows.
inline std::string strip_terminal_sequences(std::string_view bytes) {
    std::string rest;
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    while (i < n) {
        const unsigned char b = byte(i);
        if (b == '\r' || b == '\n') {
            ++i;
            continue;
        }
        if (b != 0x1b || i + 1 >= n) {
            rest += static_cast<char>(b);
            ++i;
            continue;
        }
        const unsigned char kind = byte(i + 1);
        std::size_t k = i + 2;
        if (kind == '[') {
            while (k < n && byte(k) >= 0x30 && byte(k) <= 0x3f)
                ++k;
            while (k < n && byte(k) >= 0x20 && byte(k) <= 0x2f)
                ++k;
            if (k < n && byte(k) >= 0x40 && byte(k) <= 0x7e) {
                i = k + 1;
                continue;
            }
        } else if (kind == ']' || kind == 'P' || kind == '_' || kind == '^' || kind == 'X') {
            // Up to ST (ESC \) or, for OSC, BEL; the payload is printable or UTF-8.
            while (k < n && byte(k) != 0x1b && byte(k) != 0x07 && byte(k) >= 0x20 &&
                   byte(k) != 0x7f)
                ++k;
            if (k + 1 < n && byte(k) == 0x1b && byte(k + 1) == '\\') {
                i = k + 2;
                continue;
            }
            if (k < n && byte(k) == 0x07 && kind == ']') {
                i = k + 1;
                continue;
            }
        } else {
            k = i + 1;
            while (k < n && byte(k) >= 0x20 && byte(k) <= 0x2f)
                ++k;
            if (k < n && byte(k) >= 0x30 && byte(k) <= 0x7e) {
                i = k + 1;
                continue;
            }
        }
        // Not a well-formed sequence: the ESC itself is a raw control byte.
        rest += static_cast<char>(b);
        ++i;
    }
    return rest;
}

// The control bytes (below 0x20, and 0x7F) left once the sequences and line ends are gone, each
// shown as \xNN with a little of what surrounds it; empty when there are none.
inline std::string raw_control_bytes(std::string_view output) {
    const std::string rest = strip_terminal_sequences(output);
    std::string found;
    int shown = 0;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(rest[i]);
        if (b >= 0x20 && b != 0x7f) {
            continue;
        }
        if (++shown > 8) {
            found += " ...";
            break;
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", b);
        const std::size_t from = i >= 12 ? i - 12 : 0;
        std::string context;
        for (std::size_t k = from; k < std::min(rest.size(), i + 12); ++k) {
            const unsigned char c = static_cast<unsigned char>(rest[k]);
            context += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '.';
        }
        found += std::string(found.empty() ? "" : "; ") + hex + " in \"" + context + "\"";
    }
    return found;
}

}  // namespace zol
