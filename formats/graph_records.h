// The records of a graph picture file: 3 bytes each, a 16-bit offset into the mode-4 video
// buffer (low byte first) and the byte to store there. The file has no header and no count.
//
// Lettering drawn into the picture (an axis name, a length) is kept as text too, so that a
// display showing the picture as characters can show it as characters: after the pixel
// records, records at offsets beyond the 16 KB buffer, which readers of pixels skip:
//   offset 0x8000 + 512 * colour + x, byte y    a label's top-left pixel and colour
//   offset 0xC000, byte c                        the label's next character
// A picture may also carry its own captions, the text the programs write over it on the
// 40 x 25 text grid, in place of the built-in table for its graph number:
//   offset 0xA000 + 40 * row + column, byte 0    a caption's row and column
//   offset 0xC001, byte c                        the caption's next character
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zol::inline formats {

// The most records a picture file may use; 16000 records can set every visible byte.
constexpr std::size_t graph_record_limit = 16000;
constexpr std::size_t graph_record_size = 3;
constexpr int last_graph_number = 24;

// The file name for a graph number 0 to 24: "zolm01.g2" ... for 1-10 and 21-24, one-character
// names that match no file for 11-20, blanks for 0; nullptr outside the table.
const char* graph_file_name(int graph_number);

// Stores the records of `data` into the 16 KB mode-4 buffer `cga_buffer`, in file order, so a
// later record for the same offset wins. Stops after graph_record_limit records or at the end
// of the data; a trailing partial record is ignored, and so is a record whose offset lies
// outside the buffer.
void apply_graph_records(const std::uint8_t* data, std::size_t size, std::uint8_t* cga_buffer);

// The records that draw `cga_buffer` on a freshly cleared mode-4 screen: one for every byte
// that is not 0, in offset order.
std::vector<std::uint8_t> make_graph_records(const std::uint8_t* cga_buffer);

// A label: the text whose 8 x 8 characters the pixels show from (x, y) on, in colour 1-3.
struct GraphLabel {
    int x = 0;
    int y = 0;
    int colour = 3;
    std::string text;

    bool operator==(const GraphLabel&) const = default;
};

// The labels among the records of `data`, within the same record limit as the pixels. A
// character before any label start is skipped, and so is a label without characters.
std::vector<GraphLabel> read_graph_labels(const std::uint8_t* data, std::size_t size);

// Appends the records of the labels (x 0-319, y 0-199, colour 0-3) after `records`.
void append_graph_labels(const std::vector<GraphLabel>& labels, std::vector<std::uint8_t>& records);

// A caption carried by the picture: the text written at (row, column) of the 40 x 25 grid.
struct PictureCaption {
    int row = 0;
    int column = 0;
    std::string text;  // code page 437

    bool operator==(const PictureCaption&) const = default;
};

constexpr int caption_rows = 25;
constexpr int caption_columns = 40;

// The captions among the records of `data`, in file order and within the same record limit as
// the pixels. A character before any caption start is skipped, and so is a caption without
// characters.
std::vector<PictureCaption> read_graph_captions(const std::uint8_t* data, std::size_t size);

// Appends the records of the captions (row 0-24, column 0-39) after `records`.
void append_graph_captions(const std::vector<PictureCaption>& captions,
                           std::vector<std::uint8_t>& records);

}  // namespace zol::inline formats
