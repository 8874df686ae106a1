#include "platform/kitty_encoder.h"

#include <zlib.h>

#include "platform/picture.h"
#include "platform/shared_library.h"

namespace vpc {

namespace {

// The one picture a program shows at a time, under its own number, so that sending it again
// (a new figure, a repaint after the program was stopped) replaces it instead of piling up.
constexpr std::string_view image_keys = "i=1,p=1,";
// The terminal takes the payload in pieces of at most 4096 bytes.
constexpr std::size_t chunk_size = 4096;
constexpr int compression_level = 6;
constexpr std::uint8_t opaque = 0xFF;

struct Zlib {
    bool loaded = false;
    decltype(&compressBound) bound = nullptr;
    decltype(&compress2) compress = nullptr;
};

const Zlib& zlib() {
    static const Zlib library = [] {
        Zlib z;
        if (void* handle = open_shared_library("libz.so.1")) {
            z.loaded = find_library_function(handle, "compressBound", z.bound) &&
                       find_library_function(handle, "compress2", z.compress);
        }
        return z;
    }();
    return library;
}

std::string base64(const std::uint8_t* data, std::size_t size) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    for (std::size_t i = 0; i < size; i += 3) {
        const unsigned n = static_cast<unsigned>(data[i]) << 16 |
                           (i + 1 < size ? static_cast<unsigned>(data[i + 1]) << 8 : 0) |
                           (i + 2 < size ? data[i + 2] : 0);
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < size ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < size ? digits[n & 63] : '=';
    }
    return out;
}

// The pixels compressed, or an empty vector when zlib is not there or fails.
std::vector<std::uint8_t> compressed(const std::vector<std::uint8_t>& bytes) {
    if (!zlib().loaded)
        return {};
    uLongf size = zlib().bound(static_cast<uLong>(bytes.size()));
    std::vector<std::uint8_t> packed(size);
    if (zlib().compress(packed.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()),
                        compression_level) != Z_OK) {
        return {};
    }
    packed.resize(size);
    return packed;
}

}  // namespace

std::string kitty_image(const std::vector<std::uint8_t>& indices, int width, int height,
                        const std::array<int, 4>& pc_colours) {
    // Background pixels are clear, so the cells beneath show through in the colour the
    // terminal gives the PC's background colour everywhere else on the screen.
    std::vector<std::uint8_t> rgba;
    rgba.reserve(indices.size() * 4);
    for (std::uint8_t index : indices) {
        const int colour = index & 3;
        const Rgb c = pc_colour_rgb(pc_colours[static_cast<std::size_t>(colour)]);
        const bool clear = colour == 0;
        rgba.push_back(clear ? 0 : c.r);
        rgba.push_back(clear ? 0 : c.g);
        rgba.push_back(clear ? 0 : c.b);
        rgba.push_back(clear ? 0 : opaque);
    }
    const std::vector<std::uint8_t> packed = compressed(rgba);
    const bool is_packed = !packed.empty();
    const std::string payload =
        is_packed ? base64(packed.data(), packed.size()) : base64(rgba.data(), rgba.size());
    std::string out;
    for (std::size_t at = 0; at < payload.size(); at += chunk_size) {
        const bool last = at + chunk_size >= payload.size();
        out += "\x1b_G";
        if (at == 0) {
            out += "a=T,f=32,";
            out += is_packed ? "o=z," : "";
            out += image_keys;
            out += "q=2,C=1,s=" + std::to_string(width) + ",v=" + std::to_string(height) + ",";
        }
        out += last ? "m=0;" : "m=1;";
        out += payload.substr(at, chunk_size);
        out += "\x1b\\";
    }
    return out;
}

std::string kitty_delete() {
    return "\x1b_Ga=d,d=A,q=2\x1b\\";
}

}  // namespace vpc
