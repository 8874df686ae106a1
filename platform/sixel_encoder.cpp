#include "platform/sixel_encoder.h"

#include "platform/picture.h"

namespace vpc {

namespace {

// "P2 = 1": pixels given no colour keep what is beneath, so the background is the very colour
// the terminal shows the PC's background colour in everywhere else on the screen.
constexpr std::string_view sixel_start = "\x1bP0;1;0q";
constexpr std::string_view sixel_end = "\x1b\\";
constexpr int band_rows = 6;  // each sixel character is a column of six pixels
constexpr char sixel_zero = '?';
constexpr std::size_t shortest_repeat = 4;  // "!n" is shorter than the characters from here
constexpr int percent = 100;
constexpr int channel_max = 255;

int channel_percent(std::uint8_t value) {
    return (value * percent + channel_max / 2) / channel_max;
}

// One colour's characters of a band, run-length coded, with trailing blanks dropped.
void append_runs(const std::string& band, std::string& out) {
    const std::size_t used = band.find_last_not_of(sixel_zero) + 1;
    for (std::size_t at = 0; at < used;) {
        std::size_t run = 1;
        while (at + run < used && band[at + run] == band[at])
            ++run;
        if (run >= shortest_repeat)
            out += "!" + std::to_string(run) + band[at];
        else
            out.append(run, band[at]);
        at += run;
    }
}

}  // namespace

std::string sixel_image(const std::vector<std::uint8_t>& indices, int width, int height,
                        const std::array<int, 4>& pc_colours) {
    std::string out(sixel_start);
    out += "\"1;1;" + std::to_string(width) + ";" + std::to_string(height);
    for (int colour = 1; colour < 4; ++colour) {
        const Rgb c = pc_colour_rgb(pc_colours[static_cast<std::size_t>(colour)]);
        out += "#" + std::to_string(colour) + ";2;" + std::to_string(channel_percent(c.r)) + ";" +
               std::to_string(channel_percent(c.g)) + ";" + std::to_string(channel_percent(c.b));
    }
    const auto w = static_cast<std::size_t>(width);
    for (int top = 0; top < height; top += band_rows) {
        std::array<std::string, 4> bands;
        for (auto& band : bands)
            band.assign(w, sixel_zero);
        for (int dy = 0; dy < band_rows && top + dy < height; ++dy) {
            const std::uint8_t* row = indices.data() + static_cast<std::size_t>(top + dy) * w;
            for (std::size_t x = 0; x < w; ++x) {
                if (const int colour = row[x] & 3; colour != 0)
                    bands[static_cast<std::size_t>(colour)][x] =
                        static_cast<char>(bands[static_cast<std::size_t>(colour)][x] + (1 << dy));
            }
        }
        bool first = true;
        for (int colour = 1; colour < 4; ++colour) {
            const std::string& band = bands[static_cast<std::size_t>(colour)];
            if (band.find_first_not_of(sixel_zero) == std::string::npos)
                continue;
            out += first ? "#" : "$#";  // "$" goes back to the band's start for the next colour
            out += std::to_string(colour);
            append_runs(band, out);
            first = false;
        }
        if (top + band_rows < height)
            out += '-';
    }
    out += sixel_end;
    return out;
}

}  // namespace vpc
