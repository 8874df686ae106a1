/*
 * Packs a CGA picture, its labels and its captions into one stream of three-byte records, a 16-bit
 * offset and a value, and unpacks them again. The offset tells the kind: inside the screen buffer
 * it places a picture byte, while higher values start a label or caption or carry one character of
 * its text. Each reader walks the stream and picks out its own kind. The append functions add to
 * the end of a vector that make_graph_records can start.
 */
#include "formats/graph_records.h"

#include <algorithm>

#include "platform/cga.h"

namespace zol::inline formats {

namespace {

const char* const graph_names[last_graph_number + 1] = {
    "         ", "zolm01.g2", "zolm02.g2", "zolm03.g2", "zolm04.g2", "zolm05.g2", "zolm06.g2",
    "zolm07.g2", "zolm08.g2", "zolm09.g2", "zolm10.g2", "1",         "2",         "3",
    "4",         "5",         "6",         "7",         "8",         "9",         "0",
    "zolm21.g2", "zolm22.g2", "zolm23.g2", "zolm24.g2",
};

// A label's start packs x and colour into the offset and leaves the value byte for y: x 100 in
// colour 2 is 0x8000 + 2 * 512 + 100 = 0x8464. The four colours end at 0x87FF, below
// caption_start.
constexpr std::size_t label_start = 0x8000;
constexpr std::size_t label_character = 0xC000;
constexpr std::size_t label_colour_step = 512;  // x needs 9 bits
constexpr int label_colours = 4;
constexpr std::size_t caption_start = 0xA000;
constexpr std::size_t caption_character = 0xC001;

// Low byte first: 0x64, 0x84 gives 0x8464.
std::size_t record_offset(const std::uint8_t* record) {
    return static_cast<std::size_t>(record[0]) | static_cast<std::size_t>(record[1]) << 8;
}

void append_record(std::vector<std::uint8_t>& records, std::size_t offset, std::uint8_t value) {
    records.push_back(static_cast<std::uint8_t>(offset & 0xFF));
    records.push_back(static_cast<std::uint8_t>(offset >> 8));
    records.push_back(value);
}

}  // namespace

const char* graph_file_name(int graph_number) {
    if (graph_number < 0 || graph_number > last_graph_number) {
        return nullptr;
    }
    return graph_names[graph_number];
}

void apply_graph_records(const std::uint8_t* data, std::size_t size, std::uint8_t* cga_buffer) {
    // The division drops an incomplete record at the end.
    std::size_t records = size / graph_record_size;
    if (records > graph_record_limit) {
        records = graph_record_limit;
    }
    for (std::size_t r = 0; r < records; ++r) {
        const std::uint8_t* record = data + r * graph_record_size;
        const std::size_t offset = record_offset(record);
        // Keeps the writes inside the buffer and so passes over label and caption records as well.
        // Where an offset occurs twice, the later record wins.
        if (offset < vpc::cga_buffer_size) {
            cga_buffer[offset] = record[2];
        }
    }
}

std::vector<std::uint8_t> make_graph_records(const std::uint8_t* cga_buffer) {
    std::vector<std::uint8_t> records;
    for (std::size_t offset = 0; offset < vpc::cga_buffer_size; ++offset) {
        // Zero bytes get no record, so the result gives the same picture only on a buffer that was
        // cleared first.
        if (cga_buffer[offset] != 0) {
            append_record(records, offset, cga_buffer[offset]);
        }
    }
    return records;
}

std::vector<GraphLabel> read_graph_labels(const std::uint8_t* data, std::size_t size) {
    std::vector<GraphLabel> labels;
    const std::size_t records = std::min(size / graph_record_size, graph_record_limit);
    bool open = false;
    for (std::size_t r = 0; r < records; ++r) {
        const std::uint8_t* record = data + r * graph_record_size;
        const std::size_t offset = record_offset(record);
        if (offset >= label_start && offset < label_start + label_colours * label_colour_step) {
            // A start with no characters after it yields no label; the last one is checked after
            // the loop. The push that follows refills the list, so back() is valid whenever open
            // is true.
            if (open && labels.back().text.empty()) {
                labels.pop_back();
            }
            const std::size_t field = offset - label_start;
            labels.push_back({static_cast<int>(field % label_colour_step), record[2],
                              static_cast<int>(field / label_colour_step), ""});
            open = true;
        } else if (offset == label_character && open) {
            labels.back().text += static_cast<char>(record[2]);
        }
    }
    if (open && labels.back().text.empty()) {
        labels.pop_back();
    }
    return labels;
}

void append_graph_labels(const std::vector<GraphLabel>& labels,
                         std::vector<std::uint8_t>& records) {
    for (const GraphLabel& label : labels) {
        // The caller keeps x within 0 to 511, y within 0 to 255 and colour within 0 to 3; an x of
        // 512 would read back as x 0 in the next colour. These records count towards
        // graph_record_limit like picture bytes.
        append_record(records,
                      label_start + static_cast<std::size_t>(label.colour) * label_colour_step +
                          static_cast<std::size_t>(label.x),
                      static_cast<std::uint8_t>(label.y));
        for (char c : label.text) {
            append_record(records, label_character, static_cast<std::uint8_t>(c));
        }
    }
}

std::vector<PictureCaption> read_graph_captions(const std::uint8_t* data, std::size_t size) {
    std::vector<PictureCaption> captions;
    const std::size_t records = std::min(size / graph_record_size, graph_record_limit);
    constexpr std::size_t cells = caption_rows * caption_columns;
    for (std::size_t r = 0; r < records; ++r) {
        const std::uint8_t* record = data + r * graph_record_size;
        const std::size_t offset = record_offset(record);
        if (offset >= caption_start && offset < caption_start + cells) {
            if (!captions.empty() && captions.back().text.empty()) {
                captions.pop_back();
            }
            // With 40 columns, row 20, column 1 is stored as cell 801; 801 / 40 and 801 % 40 give
            // the pair back.
            const int cell = static_cast<int>(offset - caption_start);
            captions.push_back({cell / caption_columns, cell % caption_columns, ""});
        } else if (offset == caption_character && !captions.empty()) {
            captions.back().text += static_cast<char>(record[2]);
        }
    }
    if (!captions.empty() && captions.back().text.empty()) {
        captions.pop_back();
    }
    return captions;
}

void append_graph_captions(const std::vector<PictureCaption>& captions,
                           std::vector<std::uint8_t>& records) {
    for (const PictureCaption& caption : captions) {
        // The offset holds the whole position, so the value is a plain 0 that the reader does not
        // look at. A caption with empty text is dropped on reading.
        append_record(records,
                      caption_start +
                          static_cast<std::size_t>(caption.row * caption_columns + caption.column),
                      0);
        for (char c : caption.text) {
            append_record(records, caption_character, static_cast<std::uint8_t>(c));
        }
    }
}

}  // namespace zol::inline formats
