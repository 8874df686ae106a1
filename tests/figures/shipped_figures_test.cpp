// The shipped pictures of every form: each is exactly what its source in the form's figures/
// compiles to, so source and picture cannot drift apart, and each leaves the cells of the
// captions it is shown with clear.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/graph_records.h"
#include "formats/picture_captions.h"
#include "platform/cga.h"
#include "tests/common/scratch_folder.h"
#include "tests/figures/figure_runner.h"

namespace zol {

namespace {

// Test 1's folder holds a source for every graph number with a picture; tests 2 and 3 those
// their questions use.
const char* const forms[] = {"", "test2/", "test3/"};

struct Figure {
    std::string name;  // "test2/zolm05" for the messages
    int graph;
    std::string source;
    std::string picture;
};

std::vector<Figure> shipped_figures() {
    std::vector<Figure> figures;
    for (const char* form : forms) {
        for (int graph = 1; graph <= last_graph_number; ++graph) {
            char stem[16];
            std::snprintf(stem, sizeof stem, "zolm%02d", graph);
            const std::string folder = std::string(ZOL_DATA_DIR) + "/" + form;
            const std::string source = folder + "figures/" + stem + ".fig";
            if (std::filesystem::exists(source))
                figures.push_back({form + std::string(stem), graph, source, folder + stem + ".g2"});
        }
    }
    return figures;
}

TEST(ShippedFigures, TestOneHasEveryPicture) {
    int test_one = 0;
    for (const Figure& figure : shipped_figures())
        test_one += figure.name.find('/') == std::string::npos;
    EXPECT_EQ(test_one, 14);
}

TEST(ShippedFigures, EachPictureIsWhatItsSourceCompilesTo) {
    ScratchFolder folder;
    for (const Figure& figure : shipped_figures()) {
        ASSERT_EQ(run_make_figure(figure.source + " compiled.g2"), 0)
            << figure.source << ": " << read_whole_file("make_figure.err");
        const std::vector<std::uint8_t> compiled = read_bytes("compiled.g2");
        const std::vector<std::uint8_t> shipped = read_bytes(figure.picture);
        ASSERT_FALSE(compiled.empty()) << figure.name;
        EXPECT_EQ(compiled, shipped) << figure.name << ".g2 differs from its source; rebuild the "
                                     << "figures target";
    }
}

// The compiler checks the caption cells only for the graph a source names, so each source must
// name its own.
TEST(ShippedFigures, EachSourceNamesItsOwnGraph) {
    for (const Figure& figure : shipped_figures()) {
        std::ifstream in(figure.source);
        ASSERT_TRUE(in.good()) << figure.source;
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
        EXPECT_EQ(named, std::set<int>{figure.graph}) << figure.source;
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
    for (const Figure& figure : shipped_figures()) {
        const std::string& stem = figure.name;
        const std::vector<std::uint8_t> file = read_bytes(figure.picture);
        ASSERT_EQ(file.size() % graph_record_size, 0u) << stem;
        ASSERT_LE(file.size() / graph_record_size, graph_record_limit) << stem;
        long previous = -1;
        // The pixels come first; the lettering kept as text follows, beyond the buffer.
        const std::size_t pixels_end = pixel_records_end(file);
        for (std::size_t i = pixels_end; i < file.size(); i += graph_record_size)
            EXPECT_GE(file[i] | file[i + 1] << 8, 0x8000) << stem << " record " << i / 3;
        for (std::size_t i = 0; i < pixels_end; i += graph_record_size) {
            const long offset = file[i] | file[i + 1] << 8;
            const bool visible =
                (offset >= 0x0000 && offset <= 0x1F3F) || (offset >= 0x2000 && offset <= 0x3F3F);
            EXPECT_TRUE(visible) << stem << " offset " << offset;
            EXPECT_GT(offset, previous) << stem;
            EXPECT_NE(file[i + 2], 0) << stem << " offset " << offset;
            previous = offset;
        }
    }
}

// Loaded as load_graph loads it, no picture puts ink where the programs write text, and each
// has a drawing outside those cells.
TEST(ShippedFigures, PicturesKeepTheTextCellsClear) {
    for (const Figure& figure : shipped_figures()) {
        const std::string& stem = figure.name;
        const std::vector<std::uint8_t> file = read_bytes(figure.picture);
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
        for (const PictureCaption& caption :
             picture_captions(file.data(), file.size(), figure.graph))
            cover(caption.row, caption.column, static_cast<int>(caption.text.size()));
        int ink_elsewhere = 0;
        for (int y = 0; y < vpc::cga_height; ++y) {
            for (int x = 0; x < vpc::cga_width; ++x) {
                if (vpc::cga_get_pixel(screen.data(), x, y) == 0) {
                    continue;
                }
                const bool in_text = covered[static_cast<std::size_t>((y / 8) * 40 + x / 8)];
                EXPECT_FALSE(in_text) << stem << " pixel " << x << ", " << y;
                ink_elsewhere += !in_text;
            }
        }
        EXPECT_GT(ink_elsewhere, 100) << stem;
    }
}

}  // namespace

}  // namespace zol
