/*
 * Checks the logo picture in two ways: by running the generator as a separate process through the
 * shell, and by reading the shipped file's bytes. The shipped file is compared with a fresh
 * drawing, then examined for its unused bytes, its colours and its top and bottom rows. Each test
 * that reads a picture asserts its size first, because the later indexing and pixel reads rely on
 * a full buffer. The last test needs only the exit status of runs with bad arguments.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/cga.h"

namespace zol {

namespace {

// A file that cannot be opened records a failure but still returns an empty vector, so callers
// assert the size before they index.
std::vector<std::uint8_t> read_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.good()) << path;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The arguments are joined straight to the program's path, so a caller starts them with a space. A
// run that did not exit normally gives -1.
int run(const std::string& arguments) {
    const std::string command = std::string(ZOL_MAKE_LOGO) + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string shipped = std::string(ZOL_DATA_DIR) + "/zollogo.pic";

// The menu copies the file straight into video memory, so the shipped picture must be exactly
// what the generator draws today.
TEST(Logo, ShippedPictureIsWhatTheGeneratorDraws) {
    ASSERT_EQ(run(" drawn.pic"), 0);
    const std::vector<std::uint8_t> drawn = read_bytes("drawn.pic");
    const std::vector<std::uint8_t> file = read_bytes(shipped);
    ASSERT_EQ(drawn.size(), vpc::cga_buffer_size);
    ASSERT_EQ(file.size(), vpc::cga_buffer_size);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        ASSERT_EQ(drawn[i], file[i])
            << "first difference at offset " << i << "; rebuild the logo target";
    }
}

TEST(Logo, BytesBelowTheLastScanLineAreZero) {
    const std::vector<std::uint8_t> file = read_bytes(shipped);
    ASSERT_EQ(file.size(), vpc::cga_buffer_size);
    for (std::size_t bank : {std::size_t{0}, vpc::cga_odd_bank}) {
        // 0x1F40 is 8000, or 100 scan lines of 80 bytes, which leaves 192 bytes in each bank that
        // no pixel uses.
        for (std::size_t i = bank + 0x1F40; i < bank + 0x2000; ++i) {
            EXPECT_EQ(file[i], 0) << "offset " << i;
        }
    }
}

// Colour 0 shows the blue background, so the picture needs it around the edges and all three
// drawing colours somewhere in it.
TEST(Logo, UsesTheThreeColoursOnABackgroundBorder) {
    const std::vector<std::uint8_t> file = read_bytes(shipped);
    ASSERT_EQ(file.size(), vpc::cga_buffer_size);
    std::set<int> colours;
    for (int y = 0; y < vpc::cga_height; ++y) {
        for (int x = 0; x < vpc::cga_width; ++x) {
            colours.insert(vpc::cga_get_pixel(file.data(), x, y));
        }
    }
    // Equality of the sets fails on a missing colour as well as on an extra one.
    EXPECT_EQ(colours, (std::set<int>{0, 1, 2, 3}));
    for (int x = 0; x < vpc::cga_width; ++x) {
        EXPECT_EQ(vpc::cga_get_pixel(file.data(), x, 0), 0);
        EXPECT_EQ(vpc::cga_get_pixel(file.data(), x, vpc::cga_height - 1), 0);
    }
}

TEST(Logo, RefusesAMissingOrUnwritableOutput) {
    EXPECT_NE(run(""), 0);
    EXPECT_NE(run(" one.pic two.pic"), 0);
    EXPECT_NE(run(" no-such-folder/logo.pic"), 0);
}

}  // namespace

}  // namespace zol
