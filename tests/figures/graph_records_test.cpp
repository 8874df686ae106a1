// apply_graph_records stores the records of a picture file as load_graph does, and
// make_graph_records writes what the figure compiler ships.
#include "formats/graph_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/cga.h"

namespace zol {

namespace {

using Bytes = std::vector<std::uint8_t>;

void add_record(Bytes& data, unsigned offset, std::uint8_t value) {
    data.push_back(static_cast<std::uint8_t>(offset & 0xFF));
    data.push_back(static_cast<std::uint8_t>(offset >> 8));
    data.push_back(value);
}

class GraphRecords : public ::testing::Test {
  protected:
    // A buffer that starts with a pattern, so that a record writing the wrong byte shows.
    GraphRecords() : buffer(vpc::cga_buffer_size, 0x5A) {}

    void apply(const Bytes& data) { apply_graph_records(data.data(), data.size(), buffer.data()); }

    Bytes buffer;
};

TEST_F(GraphRecords, EachRecordSetsTheByteAtItsOffsetLowByteFirst) {
    Bytes data;
    add_record(data, 0x0000, 0x11);
    add_record(data, 0x1234, 0x22);  // low byte 0x34 first: offset 0x1234, not 0x3412
    add_record(data, 0x2000, 0x33);  // first byte of the odd scan lines
    add_record(data, 0x3FFF, 0x44);  // last byte of the buffer
    apply(data);
    EXPECT_EQ(buffer[0x0000], 0x11);
    EXPECT_EQ(buffer[0x1234], 0x22);
    EXPECT_EQ(buffer[0x3412], 0x5A);
    EXPECT_EQ(buffer[0x2000], 0x33);
    EXPECT_EQ(buffer[0x3FFF], 0x44);
    EXPECT_EQ(buffer[0x0001], 0x5A);
    EXPECT_EQ(buffer[0x1FFF], 0x5A);
}

TEST_F(GraphRecords, ALaterRecordForTheSameOffsetWins) {
    Bytes data;
    add_record(data, 0x0100, 0xAA);
    add_record(data, 0x0101, 0x01);
    add_record(data, 0x0100, 0xBB);
    add_record(data, 0x0100, 0x00);  // a later 0 clears what an earlier record set
    add_record(data, 0x0101, 0xCC);
    apply(data);
    EXPECT_EQ(buffer[0x0100], 0x00);
    EXPECT_EQ(buffer[0x0101], 0xCC);
}

// The buffer is handed over with guard bytes behind it: a record just past the end must not
// reach them.
TEST_F(GraphRecords, OffsetsOutsideTheBufferAreIgnored) {
    Bytes data;
    add_record(data, 0x4000, 0x77);
    add_record(data, 0x4001, 0x77);
    add_record(data, 0x8123, 0x77);
    add_record(data, 0xFFFF, 0x77);
    add_record(data, 0x0010, 0x66);  // records after them still count
    Bytes guarded(vpc::cga_buffer_size + 16, 0x5A);
    apply_graph_records(data.data(), data.size(), guarded.data());
    EXPECT_EQ(guarded[0x0010], 0x66);
    for (std::size_t i = 0; i < guarded.size(); ++i) {
        if (i != 0x0010) {
            ASSERT_EQ(guarded[i], 0x5A) << "offset " << i;
        }
    }
}

TEST_F(GraphRecords, ATrailingPartialRecordIsIgnored) {
    for (std::size_t extra : {1u, 2u}) {
        Bytes data;
        add_record(data, 0x0020, 0x99);
        data.push_back(0x30);
        if (extra == 2) {
            data.push_back(0x00);
        }
        buffer.assign(vpc::cga_buffer_size, 0x5A);
        apply(data);
        EXPECT_EQ(buffer[0x0020], 0x99) << extra << " extra bytes";
        EXPECT_EQ(buffer[0x0030], 0x5A) << extra << " extra bytes";
        EXPECT_EQ(buffer[0x3000], 0x5A) << extra << " extra bytes";
    }
}

TEST_F(GraphRecords, NoDataLeavesTheBufferAlone) {
    apply_graph_records(nullptr, 0, buffer.data());
    EXPECT_EQ(buffer, Bytes(vpc::cga_buffer_size, 0x5A));
}

// Record 16000 is the last one read; the 16001st and later are never stored, even when they
// would change a byte that an earlier record set.
TEST_F(GraphRecords, OnlyTheFirst16000RecordsAreUsed) {
    ASSERT_EQ(graph_record_limit, 16000u);
    Bytes data;
    for (unsigned r = 0; r < 15999; ++r) {
        add_record(data, r % 0x1000, 0x01);
    }
    add_record(data, 0x2100, 0xEE);  // record 16000
    add_record(data, 0x2200, 0xDD);  // record 16001
    apply(data);
    EXPECT_EQ(buffer[0x2100], 0xEE);
    EXPECT_EQ(buffer[0x2200], 0x5A);

    add_record(data, 0x0000, 0xDD);  // record 16002, over a byte set earlier
    buffer.assign(vpc::cga_buffer_size, 0x5A);
    apply(data);
    EXPECT_EQ(buffer[0x2100], 0xEE);
    EXPECT_EQ(buffer[0x2200], 0x5A);
    EXPECT_EQ(buffer[0x0000], 0x01);
}

TEST(MakeGraphRecords, WritesOneRecordForEveryNonZeroByteInOffsetOrder) {
    Bytes picture(vpc::cga_buffer_size, 0);
    picture[0x3F3F] = 0x03;
    picture[0x0000] = 0xC0;
    picture[0x0150] = 0x55;
    picture[0x2000] = 0xFF;
    const Bytes records = make_graph_records(picture.data());
    Bytes expected;
    add_record(expected, 0x0000, 0xC0);
    add_record(expected, 0x0150, 0x55);
    add_record(expected, 0x2000, 0xFF);
    add_record(expected, 0x3F3F, 0x03);
    EXPECT_EQ(records, expected);
    EXPECT_TRUE(make_graph_records(Bytes(vpc::cga_buffer_size, 0).data()).empty());
}

// What the compiler writes, loaded onto a freshly cleared screen, is the picture it drew.
TEST(MakeGraphRecords, RecordsLoadBackIntoTheSamePicture) {
    Bytes picture(vpc::cga_buffer_size, 0);
    for (int x = 0; x < vpc::cga_width; x += 7) {
        vpc::cga_set_pixel(picture.data(), x, (x * 3) % vpc::cga_height, 1 + x % 3);
        vpc::cga_set_pixel(picture.data(), x, vpc::cga_height - 1, 2);
    }
    const Bytes records = make_graph_records(picture.data());
    Bytes loaded(vpc::cga_buffer_size, 0);
    apply_graph_records(records.data(), records.size(), loaded.data());
    EXPECT_EQ(loaded, picture);
}

// Lettering kept as text follows the pixels in records beyond the buffer: readers of pixels
// draw the same picture with or without it, and the labels read back whole.
TEST(GraphLabels, FollowThePixelsAndAreSkippedByReadersOfPixels) {
    Bytes picture(vpc::cga_buffer_size, 0);
    picture[0x0100] = 0xC0;
    Bytes records = make_graph_records(picture.data());
    const Bytes pixels_only = records;
    const std::vector<GraphLabel> labels{{319, 199, 3, "x"}, {0, 0, 1, "3-4-5"}, {188, 72, 2, "4"}};
    append_graph_labels(labels, records);
    EXPECT_EQ(records.size(), pixels_only.size() + 3 * (2 + 1 + 5 + 1 + 1));
    EXPECT_EQ(read_graph_labels(records.data(), records.size()), labels);
    Bytes loaded(vpc::cga_buffer_size, 0);
    apply_graph_records(records.data(), records.size(), loaded.data());
    EXPECT_EQ(loaded, picture);
    EXPECT_TRUE(read_graph_labels(pixels_only.data(), pixels_only.size()).empty());
}

TEST(GraphLabels, StrayAndEmptyLabelRecordsAreSkipped) {
    Bytes data;
    add_record(data, 0xC000, 'a');                // a character before any label
    add_record(data, 0x8000 + 3 * 512 + 10, 20);  // a label without characters
    add_record(data, 0x8000 + 512 + 300, 199);
    add_record(data, 0xC000, 'y');
    add_record(data, 0xC000, '\xFD');       // code page 437 bytes stay as they are
    add_record(data, 0x8000 + 2 * 512, 5);  // a last label without characters
    data.push_back(0x00);                   // and a partial record
    const std::vector<GraphLabel> expected{{300, 199, 1, "y\xFD"}};
    EXPECT_EQ(read_graph_labels(data.data(), data.size()), expected);
}

// A picture's own captions follow the pixels and the labels; neither the pixels nor the labels
// read differently for them, and stray or empty caption records are skipped.
TEST(GraphCaptionRecords, FollowThePixelsAndLeaveThePixelsAndLabelsAsTheyAre) {
    Bytes picture(vpc::cga_buffer_size, 0);
    picture[0x2000] = 0x0C;
    Bytes records = make_graph_records(picture.data());
    const std::vector<GraphLabel> labels{{10, 20, 3, "x"}};
    append_graph_labels(labels, records);
    const std::vector<PictureCaption> captions{{0, 0, "A"}, {24, 39, "B"}, {19, 0, "40\xF8 is"}};
    append_graph_captions(captions, records);
    EXPECT_EQ(read_graph_captions(records.data(), records.size()), captions);
    EXPECT_EQ(read_graph_labels(records.data(), records.size()), labels);
    Bytes loaded(vpc::cga_buffer_size, 0);
    apply_graph_records(records.data(), records.size(), loaded.data());
    EXPECT_EQ(loaded, picture);

    Bytes stray;
    add_record(stray, 0xC001, 'a');         // a character before any caption
    add_record(stray, 0xA000 + 40 * 3, 0);  // a caption without characters
    add_record(stray, 0xA000 + 40 * 5 + 7, 0);
    add_record(stray, 0xC000, 'z');  // a label's character, not the caption's
    add_record(stray, 0xC001, 'Q');
    add_record(stray, 0xA000 + 1000, 0);  // beyond the grid: not a caption start
    add_record(stray, 0xC001, 'R');
    const std::vector<PictureCaption> expected{{5, 7, "QR"}};
    EXPECT_EQ(read_graph_captions(stray.data(), stray.size()), expected);
}

}  // namespace

}  // namespace zol
