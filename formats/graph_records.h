// The records of a graph picture file: 3 bytes each, a 16-bit offset into the mode-4 video
// buffer (low byte first) and the byte to store there. The file has no header and no count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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
