/*
 * Reads question bank files into numbered line slots, and turns records and their headers back
 * into file text. Both loaders end in read_bank, which fills the slots and works out the line
 * where each record begins; bank_line gives a line by such a number, and read_record_header splits
 * a header line into its fields. On the writing side, bank_file_bytes builds the whole file with
 * bank_header_line and dos_line. Reading and writing record headers share the header_fields table,
 * so its order must stay the file's column order.
 */
#include "formats/question_bank.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "formats/dos_text.h"

namespace zol::inline formats {

// Indexed by bank_file_of: question 31 gives (31 - 1) / 15 + 1 = 3, so zolm07.dat.
const char* const bank_file_names[bank_count + 1] = {"          ", "zolm05.dat", "zolm06.dat",
                                                     "zolm07.dat", "zolm08.dat"};

namespace {

void read_bank(DosTextFile& file, BankLine* buffer, std::int16_t question_start[16]) {
    int lines = 0;
    for (int k = 1; k <= bank_max_lines; ++k) {
        if (!file.read_line(buffer[k], bank_slot_size)) {
            break;
        }
        lines = k;
    }
    // A file too short to have a bank header has no records after the first.
    const char* header = lines >= 2 ? buffer[1] : "";
    question_start[0] = first_record_line;
    int running = first_record_line;
    for (int j = 0; j < records_per_bank; ++j) {
        const int length = field_at(header, header_field_width * (j + 1));
        running = length != 0 ? running + length : 0;
        question_start[j + 1] = static_cast<std::int16_t>(running);
    }
}

}  // namespace

FileResult load_bank_file(BankLine* buffer, const char* file_name,
                          std::int16_t question_start[16]) {
    DosTextFile file;
    const FileResult opened = file.open(file_name, bank_file_limit, Beyond::ignored);
    if (opened != FileResult::ok) {
        return opened;
    }
    read_bank(file, buffer, question_start);
    return FileResult::ok;
}

FileResult load_bank_bytes(BankLine* buffer, std::string_view bytes,
                           std::int16_t question_start[16]) {
    DosTextFile file;
    file.assign(bytes.substr(0, bank_file_limit));
    read_bank(file, buffer, question_start);
    return FileResult::ok;
}

// A start of 0, which marks a missing record, falls outside the range and so reads as an empty
// line.
const char* bank_line(const BankLine* buffer, int k) {
    return k >= 1 && k <= bank_max_lines ? buffer[k] : "";
}

int field_at(const char* line, int column) {
    const int length = static_cast<int>(std::strlen(line));
    if (column < 0 || column >= length) {
        return 0;
    }
    const char* p = line + column;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long value = 0;
    while (*p >= '0' && *p <= '9') {
        // Stops the value growing past six digits so that it cannot overflow, while the loop still
        // passes over the remaining digits: 1234567 gives 123456.
        if (value < 100000)
            value = value * 10 + (*p - '0');
        ++p;
    }
    return static_cast<int>(negative ? -value : value);
}

namespace {

// The fields in the order they stand on the header line.
constexpr int RecordHeader::*header_fields[record_header_fields] = {
    &RecordHeader::text_lines,     &RecordHeader::solution_lines,  &RecordHeader::hint_lines,
    &RecordHeader::correct_answer, &RecordHeader::question_number, &RecordHeader::key_row,
    &RecordHeader::key_column,     &RecordHeader::graph_number,    &RecordHeader::topic_number,
    &RecordHeader::letter_set,
};

// The width is a minimum: 1000 would take four columns and shift the fields after it, so values
// must stay within -99 to 999.
std::string three_columns(int value) {
    char field[16];
    std::snprintf(field, sizeof field, "%3d", value);
    return field;
}

}  // namespace

RecordHeader read_record_header(const char* header_line) {
    // The zeroed copy takes at most 74 characters, so field_at finds a terminating NUL even after
    // a longer line.
    char copy[bank_slot_size] = {};
    std::strncpy(copy, header_line, bank_slot_size - 1);
    RecordHeader h;
    for (int f = 0; f < record_header_fields; ++f) {
        h.*header_fields[f] = field_at(copy, header_field_width * f);
    }
    return h;
}

const HeaderLimit header_limits[5] = {
    {"text_lines", &RecordHeader::text_lines, 1, 15},
    {"solution_lines", &RecordHeader::solution_lines, 1, 15},
    {"hint_lines", &RecordHeader::hint_lines, 1, 4},
    {"correct_answer", &RecordHeader::correct_answer, 1, 5},
    {"topic_number", &RecordHeader::topic_number, 1, 6},
};

std::optional<RecordHeader> parse_record_header(std::string_view line) {
    if (line.size() != static_cast<std::size_t>(header_field_width * record_header_fields)) {
        return std::nullopt;
    }
    RecordHeader h;
    for (int f = 0; f < record_header_fields; ++f) {
        const std::string_view text =
            line.substr(static_cast<std::size_t>(header_field_width * f), header_field_width);
        const std::size_t first_digit = text.find_first_not_of(' ');
        // The first column of a field must be blank, so the largest value accepted is 99 and 100
        // is refused; a field of three blanks is refused too.
        if (first_digit == std::string_view::npos || first_digit == 0) {
            return std::nullopt;
        }
        int value = 0;
        for (std::size_t i = first_digit; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9') {
                return std::nullopt;
            }
            value = value * 10 + (text[i] - '0');
        }
        // A lone zero, "  0", has its first digit in the last column and passes.
        if (text[first_digit] == '0' && first_digit != text.size() - 1) {
            return std::nullopt;  // a leading zero such as " 07"
        }
        h.*header_fields[f] = value;
    }
    return h;
}

std::string record_header_line(const RecordHeader& header) {
    std::string line;
    for (int f = 0; f < record_header_fields; ++f) {
        line += three_columns(header.*header_fields[f]);
    }
    return line;
}

std::string bank_header_line(std::span<const int> record_lengths) {
    std::string line(header_field_width, ' ');
    for (int j = 0; j < records_per_bank; ++j) {
        const std::size_t at = static_cast<std::size_t>(j);
        line += three_columns(at < record_lengths.size() ? record_lengths[at] : 0);
    }
    return line;
}

std::string dos_line(std::string_view line) {
    std::string out(line);
    out += "\r\n";
    return out;
}

std::string bank_file_bytes(std::span<const BankRecord> records, std::string_view title) {
    int lengths[records_per_bank] = {};
    const std::size_t count = std::min(records.size(), std::size_t{records_per_bank});
    for (std::size_t j = 0; j < count; ++j) {
        lengths[j] = static_cast<int>(records[j].size());
    }
    // The readers find a record's end from the next one's start; a file that ends early gives
    // its last record the length 0, so that the record after it reads as missing.
    if (count > 0 && count < records_per_bank) {
        // For records of 20, 18 and 22 lines the header says 20, 18 and 0, which read_bank turns
        // into the starts 3, 23, 41 and 0. The third record's lines are still written in full
        // below.
        lengths[count - 1] = 0;
    }
    std::string out = dos_line(bank_header_line(lengths)) + dos_line(title);
    for (const BankRecord& record : records) {
        for (const std::string& line : record) {
            out += dos_line(line);
        }
    }
    return out;
}

}  // namespace zol::inline formats
