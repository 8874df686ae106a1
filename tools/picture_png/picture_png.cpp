// picture_png INPUT OUTPUT.png [--graph N --question Q] [--background blue] [--scale K]
//
// Turns a picture into a PNG to look at: a graph picture file (3-byte records, any name) or,
// for a name ending in ".pic", a raw 16384-byte mode-4 screen image as the menu's logo is.
// With --graph the question number line, the captions of graph N and the space-bar prompt are
// written over the picture by the question programs' own routines; --question gives the number
// shown.
// Colours are the BIOS mode-4 palette (cyan, magenta, white) on black, or on blue as the menu
// sets it for the logo. Each pixel becomes a K x K square (3 unless told).

#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/graph_records.h"
#include "platform/cga.h"
#include "tools/common/figure_screen.h"

namespace zol {

namespace {

struct Options {
    std::string input;
    std::string output;
    int graph = 0;
    int question = 0;
    bool blue = false;
    int scale = 3;
};

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool parse_number(const char* text, int low, int high, int& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < low || parsed > high) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

bool parse_options(int argc, char** argv, Options& options) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool has_value = i + 1 < argc;
        if (argument == "--graph" && has_value) {
            if (!parse_number(argv[++i], 1, 99, options.graph)) {
                return false;
            }
        } else if (argument == "--question" && has_value) {
            if (!parse_number(argv[++i], 1, 99, options.question)) {
                return false;
            }
        } else if (argument == "--scale" && has_value) {
            if (!parse_number(argv[++i], 1, 8, options.scale)) {
                return false;
            }
        } else if (argument == "--background" && has_value) {
            const std::string colour = argv[++i];
            if (colour != "blue" && colour != "black") {
                return false;
            }
            options.blue = colour == "blue";
        } else if (argument.starts_with("--")) {
            return false;
        } else {
            files.push_back(argument);
        }
    }
    if (files.size() != 2 || (options.question != 0) != (options.graph != 0)) {
        return false;
    }
    options.input = files[0];
    options.output = files[1];
    return true;
}

bool write_png(const Options& options, const std::uint8_t* buffer) {
    using Rgb = std::array<std::uint8_t, 3>;
    const std::array<Rgb, 4> palette{options.blue ? Rgb{0x00, 0x00, 0xAA} : Rgb{0, 0, 0},
                                     Rgb{0x55, 0xFF, 0xFF}, Rgb{0xFF, 0x55, 0xFF},
                                     Rgb{0xFF, 0xFF, 0xFF}};
    const int width = vpc::cga_width * options.scale;
    const int height = vpc::cga_height * options.scale;

    // Everything with a destructor is made before setjmp, which libpng's errors jump back to.
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    FILE* file = std::fopen(options.output.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb& rgb = palette[static_cast<std::size_t>(
                vpc::cga_get_pixel(buffer, x / options.scale, y / options.scale))];
            std::memcpy(&row[static_cast<std::size_t>(x) * 3], rgb.data(), 3);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

}  // namespace

}  // namespace zol

using namespace zol;

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::cerr << "usage: picture_png INPUT OUTPUT.png [--graph N --question Q] "
                     "[--background blue] [--scale K]\n";
        return 2;
    }

    std::ifstream in(options.input, std::ios::binary);
    if (!in) {
        std::cerr << "picture_png: " << options.input << ": cannot open\n";
        return 1;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};

    std::vector<std::uint8_t> buffer(vpc::cga_buffer_size, 0);
    if (ends_with(options.input, ".pic")) {
        // The menu copies a raw image as it stands and fills what a short file lacks with 0xFF.
        for (std::size_t i = 0; i < buffer.size(); ++i) {
            buffer[i] = i < bytes.size() ? bytes[i] : 0xFF;
        }
    } else if (options.graph != 0) {
        buffer = draw_figure_screen(bytes.data(), bytes.size(), options.graph, options.question,
                                    GraphProgram::tutorial, true);
    } else {
        apply_graph_records(bytes.data(), bytes.size(), buffer.data());
    }

    if (!write_png(options, buffer.data())) {
        std::cerr << "picture_png: " << options.output << ": cannot write\n";
        return 1;
    }
    return 0;
}
