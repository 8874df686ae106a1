#include "platform/screen_dump.h"

#include <algorithm>

#include "platform/colours.h"
#include "platform/cp437.h"

namespace vpc {

namespace {

void append_utf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

std::string sgr(std::uint8_t attribute, bool colour, bool sixteen) {
    const TerminalLook look = terminal_look(attribute, colour, sixteen);
    std::string s = "\x1b[0";
    if (look.bold)
        s += ";1";
    if (look.underline)
        s += ";4";
    if (look.blink)
        s += ";5";
    if (look.reverse)
        s += ";7";
    if (look.invisible)
        s += ";8";
    if (look.foreground >= 8) {
        s += ";" + std::to_string(90 + look.foreground - 8);
    } else if (look.foreground >= 0) {
        s += ";" + std::to_string(30 + look.foreground);
    }
    if (look.background >= 0) {
        s += ";" + std::to_string(40 + look.background);
    }
    return s + "m";
}

}  // namespace

std::string screen_dump(const Machine& machine, int rows, int columns, bool colour,
                        bool sixteen_colours) {
    rows = std::min(rows, 25);
    columns = std::min(columns, 80);
    const std::uint8_t* page = machine.text_page();
    std::string out = "\x1b[H";
    for (int row = 0; row < rows; ++row) {
        out += "\x1b[" + std::to_string(row + 1) + ";1H";
        int last_attribute = -1;
        for (int column = 0; column < columns; ++column) {
            const std::uint8_t c = page[(row * 80 + column) * 2];
            const std::uint8_t attribute = page[(row * 80 + column) * 2 + 1];
            if (attribute != last_attribute) {
                out += sgr(attribute, colour, sixteen_colours);
                last_attribute = attribute;
            }
            append_utf8(out, cp437_to_unicode(c));
        }
        out += "\x1b[0m\x1b[K";
    }
    const int next_row = std::min(machine.cursor_row + 1, rows - 1);
    out += "\x1b[0m\x1b[" + std::to_string(next_row + 1) + ";1H";
    return out;
}

}  // namespace vpc
