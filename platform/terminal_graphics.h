// How a terminal can show the 320 x 200 picture: pixels through sixel or the kitty graphics
// protocol, coloured braille symbols, or not at all.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/picture.h"

namespace vpc {

enum class GraphicsWay { none, symbols, sixel, kitty };

// What the terminal answered to the probe.
struct ProbeReplies {
    bool complete = false;  // the device-attributes reply has come
    bool sixel = false;     // attribute 4 in that reply
    bool kitty = false;     // the graphics query was answered OK
    std::string rest;       // bytes that were no part of a reply: keys typed meanwhile
};

// Reads the replies to a kitty graphics query followed by a primary device-attributes query.
ProbeReplies parse_probe_replies(std::string_view bytes);

// The way to use: ZOL_GRAPHICS ("sixel", "kitty", "symbols", "none") when set, else the best
// the terminal offers; never any on a monochrome display, and symbols only with UTF-8.
GraphicsWay choose_graphics_way(const char* forced, bool colour, bool utf8,
                                const ProbeReplies& replies);

// Asks the terminal on the given descriptors, waiting at most timeout_ms for its replies. The
// Linux console prints a kitty query instead of answering it, so it is asked only for the rest.
ProbeReplies probe_terminal(int in_fd, int out_fd, bool ask_kitty, int timeout_ms);

// Sixel data for the picture's colour numbers with the four PC colours.
std::string sixel_image(const std::vector<std::uint8_t>& indices, int width, int height,
                        const std::array<int, 4>& pc_colours);

}  // namespace vpc
