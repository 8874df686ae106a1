#include "formats/question_bank.h"

#include <cstring>
#include <new>

#include "formats/dos_text.h"
#include "platform/vpc.h"
#include "support/error_exit.h"

const char* const bank_file_names[5] = {"          ", "zolm05.dat", "zolm06.dat", "zolm07.dat",
                                        "zolm08.dat"};

BankLine* allocate_question_buffer() {
    BankLine* buffer = new (std::nothrow) BankLine[bank_slots];
    if (buffer == nullptr) {
        error_exit(ErrorCode::out_of_memory, "MAIN");
    }
    std::memset(buffer, 0, sizeof(BankLine) * bank_slots);
    return buffer;
}

void read_bank_file(BankLine* buffer, const char* file_name, std::int16_t question_start[16],
                    std::int32_t* deadline) {
    const std::int32_t started = deadline != nullptr ? vpc::calendar_seconds() : 0;
    DosTextFile file;
    const OpenResult opened = file.open(file_name);
    if (opened == OpenResult::cannot_open) {
        error_exit(ErrorCode::cannot_open, "READ_FILE");
    }
    if (opened == OpenResult::read_error) {
        error_exit(ErrorCode::io_error, "READ_FILE");
    }
    int lines = 0;
    for (int k = 1; k <= bank_max_lines; ++k) {
        if (!file.read_line(buffer[k], bank_slot_size)) {
            break;
        }
        lines = k;
    }
    // A file too short to have a bank header has no records after the first.
    const char* header = lines >= 2 ? buffer[1] : "";
    question_start[0] = 3;
    int running = 3;
    for (int j = 0; j < 15; ++j) {
        const int length = field_at(header, 3 + 3 * j);
        running = length != 0 ? running + length : 0;
        question_start[j + 1] = static_cast<std::int16_t>(running);
    }
    if (deadline != nullptr) {
        *deadline += vpc::calendar_seconds() - started;
    }
}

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
        if (value < 100000)
            value = value * 10 + (*p - '0');
        ++p;
    }
    return static_cast<int>(negative ? -value : value);
}

RecordHeader read_record_header(const char* header_line) {
    char copy[bank_slot_size] = {};
    std::strncpy(copy, header_line, bank_slot_size - 1);
    RecordHeader h;
    h.text_lines = field_at(copy, 0);
    h.solution_lines = field_at(copy, 3);
    h.hint_lines = field_at(copy, 6);
    h.correct_answer = field_at(copy, 9);
    h.question_number = field_at(copy, 12);
    h.key_row = field_at(copy, 15);
    h.key_column = field_at(copy, 18);
    h.graph_number = field_at(copy, 21);
    h.topic_number = field_at(copy, 24);
    h.letter_set = field_at(copy, 27);
    return h;
}
