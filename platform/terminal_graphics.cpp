#include "platform/terminal_graphics.h"

#include <poll.h>
#include <sixel.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace vpc {

namespace {

constexpr std::string_view kitty_query = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view attributes_query = "\x1b[c";

int append_sixel(char* data, int size, void* out) {
    static_cast<std::string*>(out)->append(data, static_cast<std::size_t>(size));
    return 0;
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
            replies.kitty =
                replies.kitty || bytes.substr(i, end - i).find(";OK") != std::string_view::npos;
            i = end + 2;
            continue;
        }
        if (bytes.compare(i, 3, "\x1b[?") == 0) {
            std::size_t end = i + 3;
            while (end < bytes.size() &&
                   (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';'))
                ++end;
            if (end >= bytes.size())
                break;
            if (bytes[end] == 'c') {
                const std::string params =
                    ";" + std::string(bytes.substr(i + 3, end - i - 3)) + ";";
                replies.sixel = params.find(";4;") != std::string::npos;
                replies.complete = true;
                i = end + 1;
                continue;
            }
        }
        replies.rest += bytes[i++];
    }
    return replies;
}

GraphicsWay choose_graphics_way(const char* forced, bool colour, bool utf8,
                                const ProbeReplies& replies) {
    if (forced != nullptr && *forced != '\0') {
        const std::string_view way = forced;
        if (way == "sixel")
            return GraphicsWay::sixel;
        if (way == "kitty")
            return GraphicsWay::kitty;
        if (way == "symbols")
            return GraphicsWay::symbols;
        if (way == "none")
            return GraphicsWay::none;
    }
    if (!colour)
        return GraphicsWay::none;
    if (replies.sixel)
        return GraphicsWay::sixel;
    if (replies.kitty)
        return GraphicsWay::kitty;
    return utf8 ? GraphicsWay::symbols : GraphicsWay::none;
}

ProbeReplies probe_terminal(int in_fd, int out_fd, bool ask_kitty, int timeout_ms) {
    std::string query;
    if (ask_kitty)
        query += kitty_query;
    query += attributes_query;
    if (write(out_fd, query.data(), query.size()) != static_cast<ssize_t>(query.size())) {
        return {};
    }
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            break;
        pollfd fd = {in_fd, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left)) <= 0)
            break;
        char bytes[256];
        const ssize_t n = read(in_fd, bytes, sizeof bytes);
        if (n <= 0)
            break;
        answer.append(bytes, static_cast<std::size_t>(n));
        if (parse_probe_replies(answer).complete)
            break;
    }
    return parse_probe_replies(answer);
}

std::string sixel_image(const std::vector<std::uint8_t>& indices, int width, int height,
                        const std::array<int, 4>& pc_colours) {
    std::string out;
    sixel_output_t* output = nullptr;
    sixel_dither_t* dither = nullptr;
    if (SIXEL_FAILED(sixel_output_new(&output, append_sixel, &out, nullptr)))
        return out;
    if (SIXEL_FAILED(sixel_dither_new(&dither, 4, nullptr))) {
        sixel_output_unref(output);
        return out;
    }
    unsigned char palette[12];
    for (int i = 0; i < 4; ++i) {
        const Rgb c = pc_colour_rgb(pc_colours[static_cast<std::size_t>(i)]);
        palette[i * 3] = c.r;
        palette[i * 3 + 1] = c.g;
        palette[i * 3 + 2] = c.b;
    }
    sixel_dither_set_palette(dither, palette);
    sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
    std::vector<unsigned char> pixels(indices.begin(), indices.end());
    sixel_encode(pixels.data(), width, height, 8, dither, output);
    sixel_dither_unref(dither);
    sixel_output_unref(output);
    return out;
}

}  // namespace vpc
