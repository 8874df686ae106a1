// How a terminal can show the 320 x 200 picture: pixels through sixel or the kitty graphics
// protocol, cells of coloured braille dots or half blocks, or not at all.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/picture.h"

namespace vpc {

enum class GraphicsWay { none, symbols, blocks, sixel, kitty };

// What the terminal answered to the probe.
struct ProbeReplies {
    bool complete = false;  // the device-attributes reply has come
    bool sixel = false;     // attribute 4 in that reply
    bool kitty = false;     // the graphics query was answered OK
    int cell_width = 0;     // pixels of a character cell, 0 when not reported
    int cell_height = 0;
    std::string rest;  // bytes that were no part of a reply: keys typed meanwhile
};

// What the terminal is, as far as the choice of a way goes.
struct TerminalTraits {
    bool colour = true;
    bool utf8 = true;
    bool console = false;  // the Linux console, whose fonts have no braille
};

// How long the probe waits at most for the terminal's replies: enough for a slow link or a
// terminal starting cold. Every terminal answers the attributes query, and the wait ends then.
constexpr int probe_wait_ms = 1000;

// Reads the replies to a kitty graphics query, a cell size query and a primary
// device-attributes query.
ProbeReplies parse_probe_replies(std::string_view bytes);

// The way to use: ZOL_GRAPHICS ("sixel", "kitty", "symbols", "blocks", "none") when set, else
// the best the terminal offers: pixels on a colour terminal that has them, else with UTF-8
// half blocks on the Linux console and braille everywhere else, colour or not.
GraphicsWay choose_graphics_way(const char* forced, const TerminalTraits& traits,
                                const ProbeReplies& replies);

// How the cells of a way that draws with characters are made; none means the picture's text
// alone.
CellPattern cell_pattern(GraphicsWay way);

// A probe on its way: the queries are sent, and the bytes the terminal sends back are gathered
// until the device-attributes reply is in or the wait is over. A program sends it at start and
// goes on drawing; it settles the probe only when it needs the answer.
class PendingProbe {
  public:
    // Sends the queries; the Linux console prints a kitty query instead of answering it, so it
    // is asked only for the rest. False when the queries could not be written.
    bool start(int out_fd, bool ask_kitty, int timeout_ms);
    bool active() const { return active_; }
    // Milliseconds left of the wait, 0 once it is over.
    int left_ms() const;
    // Takes bytes read from the terminal; true once the replies are complete.
    bool take(std::string_view bytes);
    // Reads from in_fd until the replies are complete or the wait is over.
    void wait(int in_fd);
    // Ends the probe with what it found; bytes that were no part of a reply are in `rest`.
    ProbeReplies finish();

  private:
    bool active_ = false;
    std::string answer_;
    std::chrono::steady_clock::time_point deadline_{};
};

// Asks the terminal on the given descriptors and waits at most timeout_ms for its replies.
ProbeReplies probe_terminal(int in_fd, int out_fd, bool ask_kitty, int timeout_ms);

}  // namespace vpc
