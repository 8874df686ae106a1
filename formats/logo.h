// The logo picture "zollogo.pic": the mode-4 screen's 16 KB buffer as it stands, byte for byte,
// without header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/file_result.h"

constexpr const char* logo_file_name = "zollogo.pic";
constexpr std::size_t logo_bytes = 16384;

// Reads the picture into the buffer; a short file leaves the rest of the screen in colour 3
// (bytes 0xFF), a longer one is read only as far as the buffer goes.
FileResult read_logo(const char* file_name, std::uint8_t* picture);
// The same from the file's bytes.
void logo_from_bytes(std::string_view bytes, std::uint8_t* picture);
