#include <cstdio>
#include <cstring>

#include "menu/menu.h"
#include "support/program.h"
#include "support/screen.h"

namespace {

constexpr std::size_t logo_bytes = 16384;
constexpr int logo_seconds = 5;

}  // namespace

void display() {
    std::FILE* file = std::fopen("zollogo.pic", "rb");
    if (file == nullptr) {
        error_exit(7, "DISPLAY");
    }
    const int text_mode = get_video_mode();
    set_video_mode(4);
    set_background_colour(1);
    std::uint8_t* picture = graphics_buffer();
    const std::size_t got = std::fread(picture, 1, logo_bytes, file);
    // A short file leaves the rest of the screen in colour 3.
    std::memset(picture + got, 0xFF, logo_bytes - got);
    std::fclose(file);
    set_cursor(24, 0);
    standard_output("\n");

    // Until the calendar second has moved on by more than five: between five and six seconds.
    // Keys typed meanwhile stay in the buffer for the title screen.
    const std::int32_t start = calendar_time();
    const std::int64_t end_ms = (static_cast<std::int64_t>(start) + logo_seconds + 1) * 1000;
    while (calendar_time() <= start + logo_seconds) {
        pause_milliseconds(static_cast<int>(end_ms - clock_milliseconds()));
    }
    set_video_mode(text_mode);
}
