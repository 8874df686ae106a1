// The screen attributes the programs write with: background in the high nibble, foreground in
// the low one, as the PC's text modes store them.
#pragma once

namespace zol::inline support {

namespace attr {
constexpr int normal = 0x07;         // light grey on black
constexpr int reverse = 0x70;        // black on light grey: the correct letter in the text
constexpr int cyan = 0x03;           // what the program fills in: names, numbers, texts
constexpr int red = 0x04;            // the printer's messages
constexpr int light_green = 0x0A;    // a right answer, the title screen's names
constexpr int light_red = 0x0C;      // a wrong answer, the clock, the search notice
constexpr int light_magenta = 0x0D;  // notices and the figure note
constexpr int yellow = 0x0E;
}  // namespace attr

}  // namespace zol::inline support
