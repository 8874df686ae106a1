// The question bank files "zolm05.dat" to "zolm08.dat": fifteen question records each, loaded one
// file at a time into a buffer of 75-character line slots.
//
// Layout of a bank file (DOS text, CR LF):
//   line 1   the bank header: three blanks, then fifteen "%3d" record lengths in lines; a
//            file of fewer records ends with a record of length 0
//   line 2   a title, not read
//   line 3-  the records one after another; a record is its header line (ten "%3d" fields,
//            see RecordHeader), then text_lines of question, solution_lines of worked
//            solution and hint_lines of hint.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "formats/file_result.h"
#include "formats/graph_records.h"

namespace zol::inline formats {

constexpr int bank_slots = 325;
constexpr int bank_slot_size = 75;
constexpr int bank_max_lines = 324;
// The longest line a slot holds whole: 73 characters, its line feed and the terminating NUL.
constexpr int bank_max_line_length = bank_slot_size - 2;
constexpr int bank_count = 4;
constexpr int records_per_bank = 15;
constexpr int first_record_line = 3;
constexpr int header_field_width = 3;
constexpr int record_header_fields = 10;
using BankLine = char[bank_slot_size];

// By bank file number; entry 0 is never a file.
extern const char* const bank_file_names[bank_count + 1];

// Loads a whole bank file into the buffer (slots beyond its last line keep what an earlier file
// left there) and computes question_start from its header: the line of each record's header,
// 0 from the first record of length 0 on.
// Lines past the 324th are ignored; no more than bank_file_limit bytes (every line a whole
// slot, CR LF) is ever read.
FileResult load_bank_file(BankLine* buffer, const char* file_name, std::int16_t question_start[16]);
// The same from the file's bytes.
FileResult load_bank_bytes(BankLine* buffer, std::string_view bytes,
                           std::int16_t question_start[16]);
constexpr std::size_t bank_file_limit = std::size_t{bank_slots} * (bank_slot_size + 1);

// Line k of the loaded file, or "" for a line number outside the buffer.
const char* bank_line(const BankLine* buffer, int k);

// The ten fields of a record header, in the order they stand on the line.
struct RecordHeader {
    int text_lines = 0;
    int solution_lines = 0;
    int hint_lines = 0;
    int correct_answer = 0;
    int question_number = 0;
    int key_row = 0;  // where the correct letter stands in the question text
    int key_column = 0;
    int graph_number = 0;
    int topic_number = 0;
    int letter_set = 0;  // 1: the choices are F G H J K; otherwise A B C D E
};

// A decimal number read from a column of a line as the C library's conversion reads it:
// blanks and tabs skipped, an optional sign, digits up to the first non-digit; 0 if none.
int field_at(const char* line, int column);

// The header as the programs read it: each field at its column, leniently.
RecordHeader read_record_header(const char* header_line);

// The header as the content tools accept it: exactly ten right-aligned "%3d" fields of digits,
// no leading zero; nothing otherwise.
std::optional<RecordHeader> parse_record_header(std::string_view line);

// The lines of a bank file, without their line ends.
std::string record_header_line(const RecordHeader& header);
// Three blanks and a "%3d" for each of the fifteen lengths; missing ones are 0.
std::string bank_header_line(std::span<const int> record_lengths);
// A line as the bank files end it: CR LF.
std::string dos_line(std::string_view line);

// The whole lines of a record (header line first) in one bank file's order.
using BankRecord = std::span<const std::string>;
// A bank file of the records, header and title first, every line ending CR LF. With fewer than
// fifteen records the last one's length is written 0: that ends the file for the readers.
std::string bank_file_bytes(std::span<const BankRecord> records, std::string_view title);

// The rules a record header must keep for the question programs to show and score it: what
// the content tools check, each in its own words.
struct HeaderLimit {
    const char* field;
    int RecordHeader::*member;
    int low;
    int high;
};
// text_lines and solution_lines 1-15 and hint_lines 1-4 (so each box fits the screen),
// correct_answer 1-5 and topic_number 1-6 (one digit each in the analysis table).
extern const HeaderLimit header_limits[5];
// Odd questions use the letters A-E (0), even ones F-K (1).
constexpr int letter_set_of(int question) {
    return question % 2 == 0 ? 1 : 0;
}
// Graph numbers with a picture: 1-10 and 21-24; 0 is a question without a figure.
constexpr bool graph_number_allowed(int graph_number) {
    return graph_number == 0 || (graph_number >= 1 && graph_number <= 10) ||
           (graph_number >= 21 && graph_number <= last_graph_number);
}

// Which bank file and record a question number 1 to 60 lives in.
constexpr int bank_file_of(int question) {
    return (question - 1) / records_per_bank + 1;
}
constexpr int record_of(int question) {
    return (question - 1) % records_per_bank;
}

}  // namespace zol::inline formats
