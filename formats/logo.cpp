/*
 * Fills the 16 KB screen buffer from the logo file, read into a string first so that a failed read
 * leaves the picture untouched.
 */
#include "formats/logo.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "formats/data_file.h"

namespace zol::inline formats {

namespace {

constexpr std::uint8_t four_pixels_of_colour_3 = 0xFF;

}  // namespace

FileResult read_logo(const char* file_name, std::uint8_t* picture) {
    std::string bytes;
    const FileResult read = read_data_file(file_name, logo_bytes, Beyond::ignored, bytes);
    if (read != FileResult::ok) {
        return read;
    }
    logo_from_bytes(bytes, picture);
    return FileResult::ok;
}

void logo_from_bytes(std::string_view bytes, std::uint8_t* picture) {
    const std::size_t got = bytes.size() < logo_bytes ? bytes.size() : logo_bytes;
    std::memcpy(picture, bytes.data(), got);
    // A file of 16000 bytes leaves 384 to fill; a full one makes this length 0.
    std::memset(picture + got, four_pixels_of_colour_3, logo_bytes - got);
}

}  // namespace zol::inline formats
