// The question bank files "zolm05.dat" to "zolm08.dat": fifteen question records each, loaded one
// file at a time into a buffer of 75-character line slots.
#pragma once

#include <cstdint>

constexpr int bank_slots = 325;
constexpr int bank_slot_size = 75;
constexpr int bank_max_lines = 324;
using BankLine = char[bank_slot_size];

// By bank file number; entry 0 is never a file.
extern const char* const bank_file_names[5];

// Allocates the question buffer once at start-up (error_exit code 4, "MAIN", without memory).
BankLine* allocate_question_buffer();

// Loads a whole bank file into the buffer (slots beyond its last line keep what an earlier file
// left there) and computes question_start from its header. When `deadline` is given, it moves
// later by the seconds the load took, so loading never costs test time.
void read_bank_file(BankLine* buffer, const char* file_name, std::int16_t question_start[16],
                    std::int32_t* deadline = nullptr);

// Line k of the loaded file, or "" for a line number outside the buffer.
const char* bank_line(const BankLine* buffer, int k);

struct RecordHeader {
    int text_lines = 0;
    int solution_lines = 0;
    int hint_lines = 0;
    int correct_answer = 0;
    int question_number = 0;
    int key_row = 0;
    int key_column = 0;
    int graph_number = 0;
    int topic_number = 0;
    int letter_set = 0;
};

// A decimal number read from a column of a line as the C library's conversion reads it:
// blanks and tabs skipped, an optional sign, digits up to the first non-digit; 0 if none.
int field_at(const char* line, int column);

// The ten fields of a record header, each three columns wide.
RecordHeader read_record_header(const char* header_line);

// Which bank file and record a question number 1 to 60 lives in.
constexpr int bank_file_of(int question) {
    return (question - 1) / 15 + 1;
}
constexpr int record_of(int question) {
    return (question - 1) % 15;
}
