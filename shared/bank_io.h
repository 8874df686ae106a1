// The question bank as the three question programs load it.
#pragma once

#include <cstdint>

#include "formats/question_bank.h"

namespace zol::inline shared {

// Allocates the question buffer once at start-up (fatal, "MAIN", without memory).
BankLine* allocate_question_buffer();

// Loads a bank file (fatal with "READ_FILE"). When `deadline` is given, it moves later by the
// seconds the load took, so loading never costs test time.
void read_bank_file(BankLine* buffer, const char* file_name, std::int16_t question_start[16],
                    std::int32_t* deadline = nullptr);

}  // namespace zol::inline shared
