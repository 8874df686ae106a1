#include "formats/graph_records.h"

#include "platform/cga.h"

namespace {

const char* const graph_names[last_graph_number + 1] = {
    "         ", "zolm01.g2", "zolm02.g2", "zolm03.g2", "zolm04.g2", "zolm05.g2", "zolm06.g2",
    "zolm07.g2", "zolm08.g2", "zolm09.g2", "zolm10.g2", "1",         "2",         "3",
    "4",         "5",         "6",         "7",         "8",         "9",         "0",
    "zolm21.g2", "zolm22.g2", "zolm23.g2", "zolm24.g2",
};

}  // namespace

const char* graph_file_name(int graph_number) {
    if (graph_number < 0 || graph_number > last_graph_number) {
        return nullptr;
    }
    return graph_names[graph_number];
}

void apply_graph_records(const std::uint8_t* data, std::size_t size, std::uint8_t* cga_buffer) {
    std::size_t records = size / graph_record_size;
    if (records > graph_record_limit) {
        records = graph_record_limit;
    }
    for (std::size_t r = 0; r < records; ++r) {
        const std::uint8_t* record = data + r * graph_record_size;
        const std::size_t offset =
            static_cast<std::size_t>(record[0]) | static_cast<std::size_t>(record[1]) << 8;
        if (offset < vpc::cga_buffer_size) {
            cga_buffer[offset] = record[2];
        }
    }
}

std::vector<std::uint8_t> make_graph_records(const std::uint8_t* cga_buffer) {
    std::vector<std::uint8_t> records;
    for (std::size_t offset = 0; offset < vpc::cga_buffer_size; ++offset) {
        if (cga_buffer[offset] != 0) {
            records.push_back(static_cast<std::uint8_t>(offset & 0xFF));
            records.push_back(static_cast<std::uint8_t>(offset >> 8));
            records.push_back(cga_buffer[offset]);
        }
    }
    return records;
}
