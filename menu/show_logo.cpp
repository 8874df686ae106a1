#include <array>
#include <cstring>

#include "formats/logo.h"
#include "menu/menu_run.h"
#include "platform/vpc.h"
#include "shared/file_error.h"
#include "support/screen.h"

namespace zol::menu {

namespace {

constexpr int logo_seconds = 5;
constexpr int logo_background = 1;  // blue

}  // namespace

void show_logo() {
    // Read before the mode changes, so a missing file stops the menu on the text screen.
    std::array<std::uint8_t, logo_bytes> picture{};
    stop_on_file_error(read_logo(logo_file_name, picture.data()), "DISPLAY");
    show_logo_picture(picture.data());
}

void show_logo_picture(const std::uint8_t* picture) {
    const int text_mode = vpc::bios_get_mode();
    vpc::bios_set_mode(video_mode::graphics);
    vpc::bios_set_background(logo_background);
    std::memcpy(vpc::video_segment(vpc::colour_segment), picture, logo_bytes);
    vpc::bios_set_cursor(24, 0);
    vpc::dos_write("\n");
    // Named where the scroll has left it, for displays that show the picture in characters.
    for (const LogoLettering& lettering : logo_lettering) {
        vpc::label_picture(lettering.x, lettering.y, lettering.colour, lettering.text);
    }

    // Until the calendar second has moved on by more than five: between five and six seconds.
    // Keys typed meanwhile stay in the buffer for the title screen.
    const std::int32_t start = vpc::calendar_seconds();
    const std::int64_t end_ms = (static_cast<std::int64_t>(start) + logo_seconds + 1) * 1000;
    while (vpc::calendar_seconds() <= start + logo_seconds) {
        vpc::pause(static_cast<int>(end_ms - vpc::clock_milliseconds()));
    }
    vpc::bios_set_mode(text_mode);
}

}  // namespace zol::menu
