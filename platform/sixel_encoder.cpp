#include "platform/sixel_encoder.h"

#include <sixel.h>

#include "platform/picture.h"
#include "platform/shared_library.h"

namespace vpc {

namespace {

// libsixel encodes exactly the indexed pixels it is given with our four-colour palette.
struct Sixel {
    bool loaded = false;
    decltype(&sixel_output_new) output_new = nullptr;
    decltype(&sixel_output_unref) output_unref = nullptr;
    decltype(&sixel_dither_new) dither_new = nullptr;
    decltype(&sixel_dither_unref) dither_unref = nullptr;
    decltype(&sixel_dither_set_palette) set_palette = nullptr;
    decltype(&sixel_dither_set_pixelformat) set_pixelformat = nullptr;
    decltype(&sixel_encode) encode = nullptr;
};

const Sixel& sixel() {
    static const Sixel library = [] {
        Sixel s;
        if (void* handle = open_shared_library("libsixel.so.1")) {
            s.loaded =
                find_library_function(handle, "sixel_output_new", s.output_new) &&
                find_library_function(handle, "sixel_output_unref", s.output_unref) &&
                find_library_function(handle, "sixel_dither_new", s.dither_new) &&
                find_library_function(handle, "sixel_dither_unref", s.dither_unref) &&
                find_library_function(handle, "sixel_dither_set_palette", s.set_palette) &&
                find_library_function(handle, "sixel_dither_set_pixelformat", s.set_pixelformat) &&
                find_library_function(handle, "sixel_encode", s.encode);
        }
        return s;
    }();
    return library;
}

int append_sixel(char* data, int size, void* out) {
    static_cast<std::string*>(out)->append(data, static_cast<std::size_t>(size));
    return 0;
}

constexpr int palette_colours = 4;

}  // namespace

std::optional<std::string> sixel_image(const std::vector<std::uint8_t>& indices, int width,
                                       int height, const std::array<int, 4>& pc_colours) {
    const Sixel& lib = sixel();
    if (!lib.loaded)
        return std::nullopt;
    std::string out;
    sixel_output_t* output = nullptr;
    sixel_dither_t* dither = nullptr;
    if (SIXEL_FAILED(lib.output_new(&output, append_sixel, &out, nullptr)))
        return std::nullopt;
    if (SIXEL_FAILED(lib.dither_new(&dither, palette_colours, nullptr))) {
        lib.output_unref(output);
        return std::nullopt;
    }
    unsigned char palette[palette_colours * 3];
    for (int i = 0; i < palette_colours; ++i) {
        const Rgb c = pc_colour_rgb(pc_colours[static_cast<std::size_t>(i)]);
        palette[i * 3] = c.r;
        palette[i * 3 + 1] = c.g;
        palette[i * 3 + 2] = c.b;
    }
    lib.set_palette(dither, palette);
    lib.set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
    std::vector<unsigned char> pixels(indices.begin(), indices.end());
    const bool encoded =
        SIXEL_SUCCEEDED(lib.encode(pixels.data(), width, height, 8, dither, output));
    lib.dither_unref(dither);
    lib.output_unref(output);
    if (!encoded)
        return std::nullopt;
    return out;
}

}  // namespace vpc
