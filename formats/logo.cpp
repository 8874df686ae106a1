#include "formats/logo.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint8_t four_pixels_of_colour_3 = 0xFF;

}  // namespace

FileResult read_logo(const char* file_name, std::uint8_t* picture) {
    std::FILE* file = std::fopen(file_name, "rb");
    if (file == nullptr) {
        return FileResult::cannot_open;
    }
    const std::size_t got = std::fread(picture, 1, logo_bytes, file);
    std::fclose(file);
    std::memset(picture + got, four_pixels_of_colour_3, logo_bytes - got);
    return FileResult::ok;
}
