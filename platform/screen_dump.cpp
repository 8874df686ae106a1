/*
 * Turns the emulated screen into one string of terminal escape sequences and encoded characters,
 * which is returned, not written. The text page is redrawn cell by cell at fixed positions, with
 * colours and styles; the text of a graphics screen becomes plain lines from the top of a cleared
 * screen. Both map code page 437 to Unicode before encoding.
 */
#include "platform/screen_dump.h"

#include <algorithm>

#include "platform/colours.h"
#include "platform/cp437.h"
#include "platform/glyphs.h"

namespace vpc {

namespace {

std::string sgr(std::uint8_t attribute, bool colour, bool sixteen) {
    const TerminalLook look = terminal_look(attribute, colour, sixteen);
    // The leading 0 resets earlier styles, so each sequence stands alone and nothing carries over
    // from the previous attribute.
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
    // Bright colours use the 90 range: 12 gives 94, while 4 gives 34. A negative number adds no
    // code, leaving the terminal's default.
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
                        bool sixteen_colours, bool utf8) {
    const GlyphEncoder encoder(utf8, {});
    rows = std::min(rows, 25);
    columns = std::min(columns, 80);
    const std::uint8_t* page = machine.text_page();
    std::string out = "\x1b[H";
    for (int row = 0; row < rows; ++row) {
        out += "\x1b[" + std::to_string(row + 1) + ";1H";
        // No attribute byte equals -1, so each row sends its style anew after the reset that ended
        // the row before.
        int last_attribute = -1;
        for (int column = 0; column < columns; ++column) {
            const std::uint8_t c = page[(row * 80 + column) * 2];
            const std::uint8_t attribute = page[(row * 80 + column) * 2 + 1];
            if (attribute != last_attribute) {
                out += sgr(attribute, colour, sixteen_colours);
                last_attribute = attribute;
            }
            out += encoder.encode(cp437_to_unicode(c)).bytes;
        }
        out += "\x1b[0m\x1b[K";
    }
    // The cursor ends at the start of the row below the machine's, but no lower than the last row
    // shown.
    const int next_row = std::min(machine.cursor_row + 1, rows - 1);
    out += "\x1b[0m\x1b[" + std::to_string(next_row + 1) + ";1H";
    return out;
}

std::string graphics_text_dump(const Machine& machine, int rows, bool utf8) {
    const GlyphEncoder encoder(utf8, {});
    constexpr int text_columns = 40;
    std::string out = "\x1b[0m\x1b[H\x1b[2J";
    int row_out = 0;
    for (int row = 0; row < 25 && row_out < rows; ++row) {
        const std::uint8_t* text = machine.graphics_text.data() + row * text_columns;
        int length = text_columns;
        while (length > 0 && (text[length - 1] == 0 || text[length - 1] == ' ')) {
            --length;
        }
        // Blank rows are dropped and don't count towards the limit.
        if (length == 0) {
            continue;
        }
        for (int column = 0; column < length; ++column) {
            out += text[column] == 0 ? std::string(" ")
                                     : encoder.encode(cp437_to_unicode(text[column])).bytes;
        }
        out += "\r\n";
        ++row_out;
    }
    return out;
}

}  // namespace vpc
