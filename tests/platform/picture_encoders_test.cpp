// The sixel and kitty encoders, and zlib opened only once a picture is made.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/kitty_encoder.h"
#include "platform/picture.h"
#include "platform/shared_library.h"
#include "platform/sixel_encoder.h"

namespace zol {

namespace {

bool library_loaded(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find("/" + name) != std::string::npos;
}

// The colour numbers a terminal would paint from sixel data (0 where nothing is painted).
std::vector<std::uint8_t> paint_sixels(std::string_view data, int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height), 0);
    std::size_t at = data.find('q');
    int colour = 0, x = 0, top = 0;
    const auto number = [&]() {
        int n = 0;
        while (at < data.size() && data[at] >= '0' && data[at] <= '9')
            n = n * 10 + (data[at++] - '0');
        return n;
    };
    const auto skip_parameters = [&]() {
        while (at < data.size() && ((data[at] >= '0' && data[at] <= '9') || data[at] == ';'))
            ++at;
    };
    for (++at; at < data.size() && data[at] != '\x1b';) {
        const char c = data[at];
        int repeat = 1;
        if (c == '"') {  // raster attributes
            ++at;
            skip_parameters();
            continue;
        }
        if (c == '#') {  // a colour chosen, or defined when parameters follow
            ++at;
            colour = number();
            skip_parameters();
            continue;
        }
        if (c == '$' || c == '-') {
            x = 0;
            top += c == '-' ? 6 : 0;
            ++at;
            continue;
        }
        if (c == '!') {
            ++at;
            repeat = number();
        }
        const int bits = data[at++] - '?';
        for (int r = 0; r < repeat; ++r, ++x) {
            for (int dy = 0; dy < 6; ++dy) {
                if ((bits >> dy & 1) != 0 && x < width && top + dy < height)
                    pixels[static_cast<std::size_t>((top + dy) * width + x)] =
                        static_cast<std::uint8_t>(colour);
            }
        }
    }
    return pixels;
}

TEST(PictureEncoders, SixelsPaintEveryPixelAndLeaveTheBackgroundClear) {
    const auto colours = vpc::mode4_pc_colours(1);
    std::vector<std::uint8_t> corners(8 * 6, 0);
    corners[0] = 1;
    corners[47] = 3;
    // "0;1" keeps what is beneath the background; no colour register is given for it.
    EXPECT_EQ(vpc::sixel_image(corners, 8, 6, colours),
              "\x1bP0;1;0q\"1;1;8;6#1;2;33;100;100#2;2;100;33;100#3;2;100;100;100"
              "#1@$#3!7?_\x1b\\");
    // Bands, runs and every colour over a picture that is no multiple of six rows high.
    constexpr int width = 37, height = 13;
    std::vector<std::uint8_t> picture(width * height);
    unsigned seed = 7;
    for (auto& pixel : picture) {
        seed = seed * 1103515245u + 12345u;
        pixel = (seed >> 16) % 7 < 3 ? static_cast<std::uint8_t>((seed >> 20) % 4) : 2;
    }
    const std::string sixel = vpc::sixel_image(picture, width, height, colours);
    EXPECT_EQ(paint_sixels(sixel, width, height), picture);
    EXPECT_EQ(sixel.find("#0"), std::string::npos);
    EXPECT_EQ(sixel.substr(sixel.size() - 2), "\x1b\\");
}

TEST(PictureEncoders, KittyPixelsAreColoursOverAClearBackground) {
    const auto colours = vpc::mode4_pc_colours(1);
    std::vector<std::uint8_t> indices(320 * 200, 2);
    indices[0] = 0;
    const std::string kitty = vpc::kitty_image(indices, 320, 200, colours);
    EXPECT_EQ(kitty.rfind("\x1b_Ga=T,f=32,o=z,", 0), 0u);
    EXPECT_NE(kitty.find("s=320,v=200"), std::string::npos);
    EXPECT_NE(kitty.find("i=1,p=1,"), std::string::npos);  // replaces the picture shown before
    EXPECT_EQ(kitty.substr(kitty.size() - 2), "\x1b\\");
    // One colour compresses to a single piece well under the protocol's 4096 bytes.
    ASSERT_EQ(kitty.find("m=1;"), std::string::npos);
    const std::size_t start = kitty.find("m=0;") + 4;
    const std::string payload = kitty.substr(start, kitty.size() - 2 - start);
    std::string packed;
    unsigned bits = 0;
    int count = 0;
    for (char c : payload) {
        const std::string digits =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        if (c == '=')
            break;
        bits = bits << 6 | static_cast<unsigned>(digits.find(c));
        if ((count += 6) >= 8)
            packed += static_cast<char>(bits >> (count -= 8) & 0xFF);
    }
    // zlib opened as the encoder opens it: linked in, it would be loaded before the death test.
    void* zlib = vpc::open_shared_library("libz.so.1");
    ASSERT_NE(zlib, nullptr);
    decltype(&uncompress) unpack = nullptr;
    ASSERT_TRUE(vpc::find_library_function(zlib, "uncompress", unpack));
    std::vector<std::uint8_t> rgba(320 * 200 * 4);
    uLongf size = rgba.size();
    ASSERT_EQ(
        unpack(rgba.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), packed.size()),
        Z_OK);
    ASSERT_EQ(size, rgba.size());
    EXPECT_EQ(std::vector<std::uint8_t>(rgba.begin(), rgba.begin() + 8),
              (std::vector<std::uint8_t>{0, 0, 0, 0, 0xFF, 0x55, 0xFF, 0xFF}));
}

// In a fresh process, so that nothing loaded zlib before.
TEST(PictureEncodersDeathTest, ZlibOpensWhenTheFirstPictureIsMade) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<std::uint8_t> indices(16 * 12, 1);
    const auto colours = vpc::mode4_pc_colours(0);
    EXPECT_EXIT(
        {
            const bool before = library_loaded("libz.so.1");
            const std::string image = vpc::kitty_image(indices, 16, 12, colours);
            std::exit(!before && image.find("o=z") != std::string::npos &&
                              library_loaded("libz.so.1")
                          ? 0
                          : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace

}  // namespace zol
