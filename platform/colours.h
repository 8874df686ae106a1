// How PC text attributes look on a terminal.
#pragma once

#include <cstdint>

namespace vpc {

// The PC numbers its colours blue-green-red from the low bit, ANSI red-green-blue: swapping the
// red and blue bits turns one order into the other (PC 1 blue is ANSI 4, PC 12 light red is 9).
constexpr int pc_to_ansi_colour(int pc) {
    return (pc & 0x0A) | ((pc & 1) << 2) | ((pc & 4) >> 2);
}

// The monochrome adapter knows only normal, bright, underlined, reverse and invisible text.
struct MonoLook {
    bool invisible = false;
    bool reverse = false;
    bool underline = false;
    bool bright = false;
};

constexpr MonoLook mono_look(std::uint8_t attribute) {
    MonoLook look;
    const int foreground = attribute & 0x07;
    const int background = (attribute >> 4) & 0x07;
    look.bright = (attribute & 0x08) != 0;
    if (foreground == 0 && background == 0) {
        look.invisible = true;
    } else if (foreground == 0 && background == 7) {
        look.reverse = true;
    } else if (foreground == 1 && background == 0) {
        look.underline = true;
    }
    return look;
}

// How a cell attribute looks on a terminal, for the live screen and the last screen left at exit
// alike. Colours are ANSI numbers; where only eight exist a bright foreground is its dark colour
// drawn bold. A monochrome terminal keeps its own colours (-1) and shows the adapter's looks.
struct TerminalLook {
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool blink = false;
    bool underline = false;
    bool reverse = false;
    bool invisible = false;
};

constexpr TerminalLook terminal_look(std::uint8_t attribute, bool colour, bool sixteen_colours) {
    TerminalLook look;
    if (colour) {
        look.foreground = pc_to_ansi_colour(attribute & 0x0F);
        look.background = pc_to_ansi_colour((attribute >> 4) & 0x07);
        if (!sixteen_colours && look.foreground >= 8) {
            look.foreground -= 8;
            look.bold = true;
        }
        look.blink = (attribute & 0x80) != 0;
        return look;
    }
    const MonoLook mono = mono_look(attribute);
    look.bold = mono.bright;
    // Red text marks what is wrong (a wrong choice beside a right one in green): without colours
    // it is also underlined, so the two still look different.
    const int foreground = attribute & 0x07;
    const bool red = foreground == 4 && ((attribute >> 4) & 0x07) == 0;
    look.underline = mono.underline || red;
    look.reverse = mono.reverse;
    look.invisible = mono.invisible;
    return look;
}

}  // namespace vpc
