/*
 * Finds out what a terminal can draw by sending it queries, and turns the answers into a way to
 * draw. A probe's start writes the queries, each take adds bytes to one buffer and parses it again
 * from its beginning, and finish hands over the result and empties the buffer. The attributes
 * query goes last because terminals answer in order: once its reply is in, the earlier queries
 * have had their chance, so that reply alone marks the probe complete.
 */
#include "platform/terminal_graphics.h"

#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>

namespace vpc {

namespace {

constexpr std::string_view kitty_query = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
// Terminals that fill in no pixel size for the window say their cell size here.
constexpr std::string_view cell_size_query = "\x1b[16t";
constexpr std::string_view attributes_query = "\x1b[c";

// Where the digits and semicolons of a control sequence's parameters from `at` on end.
std::size_t parameters_end(std::string_view bytes, std::size_t at) {
    // Yields bytes.size() when the sequence is cut off before its final byte, which the parser
    // takes as a reply still arriving.
    while (at < bytes.size() &&
           (std::isdigit(static_cast<unsigned char>(bytes[at])) || bytes[at] == ';'))
        ++at;
    return at;
}

}  // namespace

ProbeReplies parse_probe_replies(std::string_view bytes) {
    ProbeReplies replies;
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (bytes.compare(i, 3, "\x1b_G") == 0) {
            const std::size_t end = bytes.find("\x1b\\", i);
            if (end == std::string_view::npos)
                break;
            // One OK is enough; a later refusal does not undo it.
            replies.kitty =
                replies.kitty || bytes.substr(i, end - i).find(";OK") != std::string_view::npos;
            i = end + 2;
            continue;
        }
        if (bytes.compare(i, 3, "\x1b[?") == 0) {
            const std::size_t end = parameters_end(bytes, i + 3);
            if (end >= bytes.size())
                break;
            if (bytes[end] == 'c') {
                // Semicolons at both ends let one search match whole numbers only: "62;4;6"
                // becomes ";62;4;6;" and contains ";4;", while "64" becomes ";64;" and does not.
                const std::string params =
                    ";" + std::string(bytes.substr(i + 3, end - i - 3)) + ";";
                replies.sixel = params.find(";4;") != std::string::npos;
                replies.complete = true;
                i = end + 1;
                continue;
            }
        }
        if (bytes.compare(i, 4, "\x1b[6;") == 0) {
            const std::size_t end = parameters_end(bytes, i + 4);
            if (end >= bytes.size())
                break;
            if (bytes[end] == 't') {
                const std::string params(bytes.substr(i + 4, end - i - 4));
                const std::size_t split = params.find(';');
                if (split != std::string::npos) {
                    // Height comes before width: "\x1b[6;16;8t" gives height 16 and width 8, atoi
                    // stopping at the semicolon.
                    replies.cell_height = std::atoi(params.c_str());
                    replies.cell_width = std::atoi(params.c_str() + split + 1);
                }
                i = end + 1;
                continue;
            }
        }
        // An arrow key's "\x1b[A" matches no reply, so it passes through here byte by byte and
        // stays intact for the key decoder.
        replies.rest += bytes[i++];
    }
    return replies;
}

GraphicsWay choose_graphics_way(const char* forced, const TerminalTraits& traits,
                                const ProbeReplies& replies) {
    // A known word wins over the traits and replies, even sixel without colour; an unknown one
    // falls through to the automatic choice.
    if (forced != nullptr && *forced != '\0') {
        const std::string_view way = forced;
        if (way == "sixel")
            return GraphicsWay::sixel;
        if (way == "kitty")
            return GraphicsWay::kitty;
        if (way == "symbols")
            return GraphicsWay::symbols;
        if (way == "blocks")
            return GraphicsWay::blocks;
        if (way == "none")
            return GraphicsWay::none;
    }
    // Sixel is preferred when both pixel ways were answered.
    if (traits.colour && replies.sixel)
        return GraphicsWay::sixel;
    if (traits.colour && replies.kitty)
        return GraphicsWay::kitty;
    if (!traits.utf8)
        return GraphicsWay::none;
    return traits.console ? GraphicsWay::blocks : GraphicsWay::symbols;
}

CellPattern cell_pattern(GraphicsWay way) {
    switch (way) {
        case GraphicsWay::symbols:
            return CellPattern::braille;
        case GraphicsWay::blocks:
            return CellPattern::half_blocks;
        default:
            return CellPattern::text_only;
    }
}

bool PendingProbe::start(int out_fd, bool ask_kitty, int timeout_ms) {
    std::string query;
    if (ask_kitty)
        query += kitty_query;
    query += cell_size_query;
    query += attributes_query;
    answer_.clear();
    deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    // A short write leaves the probe inactive, so wait returns at once.
    active_ = write(out_fd, query.data(), query.size()) == static_cast<ssize_t>(query.size());
    return active_;
}

int PendingProbe::left_ms() const {
    // Rounded up, so 0.4 ms left counts as 1 and 0 is reported only once the deadline has passed.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now())
            .count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool PendingProbe::take(std::string_view bytes) {
    // A reply may be split between reads, "\x1b[?6" then "2;4c", so the bytes are kept and parsed
    // together.
    answer_.append(bytes);
    return parse_probe_replies(answer_).complete;
}

// Leaves the probe active however it ends; the caller must still call finish.
void PendingProbe::wait(int in_fd) {
    while (active_) {
        const int left = left_ms();
        if (left <= 0)
            return;
        pollfd fd = {in_fd, POLLIN, 0};
        if (poll(&fd, 1, left) <= 0)
            return;
        char bytes[256];
        const ssize_t n = read(in_fd, bytes, sizeof bytes);
        if (n <= 0 || take(std::string_view(bytes, static_cast<std::size_t>(n))))
            return;
    }
}

// Also valid before the replies are complete: whatever was recognised is returned, with `complete`
// false.
ProbeReplies PendingProbe::finish() {
    active_ = false;
    ProbeReplies replies = parse_probe_replies(answer_);
    answer_.clear();
    return replies;
}

ProbeReplies probe_terminal(int in_fd, int out_fd, bool ask_kitty, int timeout_ms) {
    PendingProbe probe;
    if (!probe.start(out_fd, ask_kitty, timeout_ms))
        return {};
    probe.wait(in_fd);
    return probe.finish();
}

}  // namespace vpc
