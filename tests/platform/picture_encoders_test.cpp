// The sixel and kitty encoders, and the libraries they open only once a picture is made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/kitty_encoder.h"
#include "platform/picture.h"
#include "platform/sixel_encoder.h"

namespace {

bool library_loaded(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find("/" + name) != std::string::npos;
}

TEST(PictureEncoders, SixelAndKittyFraming) {
    std::vector<std::uint8_t> indices(8 * 6, 0);
    indices[0] = 1;
    indices[47] = 3;
    const auto colours = vpc::mode4_pc_colours(0);
    const std::optional<std::string> sixel = vpc::sixel_image(indices, 8, 6, colours);
    ASSERT_TRUE(sixel.has_value());
    ASSERT_GE(sixel->size(), 4u);
    EXPECT_EQ(sixel->substr(0, 2), "\x1bP");
    EXPECT_EQ(sixel->substr(sixel->size() - 2), "\x1b\\");
    EXPECT_NE(sixel->find("#1;2;33;100;100"), std::string::npos) << *sixel;  // light cyan
    const std::string kitty =
        vpc::kitty_image(std::vector<std::uint8_t>(320 * 200, 2), 320, 200, colours);
    EXPECT_EQ(kitty.rfind("\x1b_Ga=T,f=24,o=z,", 0), 0u);
    EXPECT_NE(kitty.find("s=320,v=200"), std::string::npos);
    EXPECT_NE(kitty.find("i=1,p=1,"), std::string::npos);  // replaces the picture shown before
    EXPECT_NE(kitty.find("m=0;"), std::string::npos);
    EXPECT_EQ(kitty.substr(kitty.size() - 2), "\x1b\\");
    // One colour compresses to a single piece well under the protocol's 4096 bytes.
    EXPECT_EQ(kitty.find("m=1;"), std::string::npos);
    EXPECT_LT(kitty.size(), 4096u);
}

// In a fresh process each, so that nothing loaded the libraries before.
TEST(PictureEncodersDeathTest, LibrariesOpenWhenTheFirstPictureIsMade) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<std::uint8_t> indices(16 * 12, 1);
    const auto colours = vpc::mode4_pc_colours(0);
    EXPECT_EXIT(
        {
            const bool before = library_loaded("libsixel.so.1");
            const bool made = vpc::sixel_image(indices, 16, 12, colours).has_value();
            std::exit(!before && made && library_loaded("libsixel.so.1") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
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
