// The shipped pictures: each is exactly what its source in data/figures compiles to, so source
// and picture cannot drift apart, and each leaves the caption cells of its graph clear.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/graph_captions.h"
#include "formats/graph_records.h"
#include "platform/cga.h"
#include "tests/common/scratch_folder.h"
#include "tests/figures/figure_runner.h"

namespace zol {

namespace {

const int graph_numbers[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 21, 22, 23, 24};

std::string stem(int graph) {
    char name[16];
    std::snprintf(name, sizeof name, "zolm%02d", graph);
    return name;
}

std::string picture_path(int graph) {
    return std::string(ZOL_DATA_DIR) + "/" + stem(graph) + ".g2";
}

std::string source_path(int graph) {
    return std::string(ZOL_DATA_DIR) + "/figures/" + stem(graph) + ".fig";
}

TEST(ShippedFigures, EachPictureIsWhatItsSourceCompilesTo) {
    ScratchFolder folder;
    for (int graph : graph_numbers) {
        ASSERT_EQ(run_make_figure(source_path(graph) + " compiled.g2"), 0)
            << source_path(graph) << ": " << read_whole_file("make_figure.err");
        const std::vector<std::uint8_t> compiled = read_bytes("compiled.g2");
        const std::vector<std::uint8_t> shipped = read_bytes(picture_path(graph));
        ASSERT_FALSE(compiled.empty()) << stem(graph);
        EXPECT_EQ(compiled, shipped) << stem(graph) << ".g2 differs from its source; rebuild the "
                                     << "figures target";
    }
}

// The compiler checks the caption cells only for the graph a source names, so each source must
// name its own.
TEST(ShippedFigures, EachSourceNamesItsOwnGraph) {
    for (int graph : graph_numbers) {
        std::ifstream in(source_path(graph));
        ASSERT_TRUE(in.good()) << source_path(graph);
        std::set<int> named;
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string command;
            int number = 0;
            if (words >> command && command == "graph" && words >> number) {
                named.insert(number);
            }
        }
        EXPECT_EQ(named, std::set<int>{graph}) << source_path(graph);
    }
}

// Where the records of the lettering begin: at the first record beyond the video buffer.
std::size_t pixel_records_end(const std::vector<std::uint8_t>& file) {
    std::size_t i = 0;
    while (i + graph_record_size <= file.size() && (file[i] | file[i + 1] << 8) < 0x8000)
        i += graph_record_size;
    return i;
}

TEST(ShippedFigures, RecordsSetVisibleBytesOnceEachInOffsetOrder) {
    for (int graph : graph_numbers) {
        const std::vector<std::uint8_t> file = read_bytes(picture_path(graph));
        ASSERT_EQ(file.size() % graph_record_size, 0u) << stem(graph);
        ASSERT_LE(file.size() / graph_record_size, graph_record_limit) << stem(graph);
        long previous = -1;
        // The pixels come first; the lettering kept as text follows, beyond the buffer.
        const std::size_t pixels_end = pixel_records_end(file);
        for (std::size_t i = pixels_end; i < file.size(); i += graph_record_size)
            EXPECT_GE(file[i] | file[i + 1] << 8, 0x8000) << stem(graph) << " record " << i / 3;
        for (std::size_t i = 0; i < pixels_end; i += graph_record_size) {
            const long offset = file[i] | file[i + 1] << 8;
            const bool visible =
                (offset >= 0x0000 && offset <= 0x1F3F) || (offset >= 0x2000 && offset <= 0x3F3F);
            EXPECT_TRUE(visible) << stem(graph) << " offset " << offset;
            EXPECT_GT(offset, previous) << stem(graph);
            EXPECT_NE(file[i + 2], 0) << stem(graph) << " offset " << offset;
            previous = offset;
        }
    }
}

// Loaded as load_graph loads it, no picture puts ink where the programs write text, and each
// has a drawing outside those cells.
TEST(ShippedFigures, PicturesKeepTheTextCellsClear) {
    for (int graph : graph_numbers) {
        const std::vector<std::uint8_t> file = read_bytes(picture_path(graph));
        std::vector<std::uint8_t> screen(vpc::cga_buffer_size, 0);
        apply_graph_records(file.data(), file.size(), screen.data());

        std::vector<bool> covered(40 * 25, false);
        auto cover = [&](int row, int column, int length) {
            for (int c = column; c < column + length && c < 40; ++c) {
                covered[static_cast<std::size_t>(row * 40 + c)] = true;
            }
        };
        cover(1, 1, 14);
        cover(23, 0, 31);
        for (const GraphCaption& caption : graph_captions(graph)) {
            cover(caption.row, caption.column, static_cast<int>(std::string(caption.text).size()));
        }
        int ink_elsewhere = 0;
        for (int y = 0; y < vpc::cga_height; ++y) {
            for (int x = 0; x < vpc::cga_width; ++x) {
                if (vpc::cga_get_pixel(screen.data(), x, y) == 0) {
                    continue;
                }
                const bool in_text = covered[static_cast<std::size_t>((y / 8) * 40 + x / 8)];
                EXPECT_FALSE(in_text) << stem(graph) << " pixel " << x << ", " << y;
                ink_elsewhere += !in_text;
            }
        }
        EXPECT_GT(ink_elsewhere, 100) << stem(graph);
    }
}

}  // namespace

}  // namespace zol
