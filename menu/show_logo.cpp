#include <cstdio>
#include <cstring>

#include "menu/menu_run.h"
#include "platform/vpc.h"
#include "support/error_exit.h"

namespace {

constexpr std::size_t logo_bytes = 16384;
constexpr int logo_seconds = 5;

}  // namespace

void show_logo() {
    std::FILE* file = std::fopen("zollogo.pic", "rb");
    if (file == nullptr) {
        error_exit(ErrorCode::cannot_open, "DISPLAY");
    }
    const int text_mode = vpc::bios_get_mode();
    vpc::bios_set_mode(4);
    vpc::bios_set_background(1);
    std::uint8_t* picture = vpc::video_segment(vpc::colour_segment);
    const std::size_t got = std::fread(picture, 1, logo_bytes, file);
    // A short file leaves the rest of the screen in colour 3.
    std::memset(picture + got, 0xFF, logo_bytes - got);
    std::fclose(file);
    vpc::bios_set_cursor(24, 0);
    vpc::dos_write("\n");

    // Until the calendar second has moved on by more than five: between five and six seconds.
    // Keys typed meanwhile stay in the buffer for the title screen.
    const std::int32_t start = vpc::calendar_seconds();
    const std::int64_t end_ms = (static_cast<std::int64_t>(start) + logo_seconds + 1) * 1000;
    while (vpc::calendar_seconds() <= start + logo_seconds) {
        vpc::pause(static_cast<int>(end_ms - vpc::clock_milliseconds()));
    }
    vpc::bios_set_mode(text_mode);
}
