// The logo picture "zollogo.pic": the mode-4 screen's 16 KB buffer as it stands, byte for byte,
// without header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/file_result.h"

namespace zol::inline formats {

constexpr const char* logo_file_name = "zollogo.pic";
constexpr std::size_t logo_bytes = 16384;

// The logo's small lettering, in the 8 x 8 font at these pixels of the screen as it stands once
// the menu has scrolled the picture up one text row, in mode-4 colours (1 cyan, 3 white).
// make_logo draws it from this table and the menu names it to the display, so that a terminal
// showing the picture in characters shows these as text instead of dots.
struct LogoLettering {
    int x;
    int y;
    int colour;
    std::string_view text;
};
inline constexpr LogoLettering logo_lettering[] = {
    {142, 144, 3, "x"},
    {96, 58, 3, "y"},
    {175, 118, 3, "3"},
    {231, 162, 3, "4"},
    {240, 108, 3, "5"},
    {202, 64, 1, "3\xFD+4\xFD=5\xFD"},
    {80, 172, 1, "MATHEMATICS PRACTICE"},
};

// Reads the picture into the buffer; a short file leaves the rest of the screen in colour 3
// (bytes 0xFF), a longer one is read only as far as the buffer goes.
FileResult read_logo(const char* file_name, std::uint8_t* picture);
// The same from the file's bytes.
void logo_from_bytes(std::string_view bytes, std::uint8_t* picture);

}  // namespace zol::inline formats
