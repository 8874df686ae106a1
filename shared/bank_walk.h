// The walk over the four bank files that the three question programs share: one bank file
// loaded at a time, the record being asked and the line of its header.
#pragma once

#include <cstdint>
#include <memory>

#include "formats/question_bank.h"
#include "formats/score_file.h"

namespace zol::inline shared {

struct BankWalk {
    std::unique_ptr<BankLine[]> buffer;
    std::int16_t question_start[records_per_bank + 1] = {};
    int bank_file = 0;     // 1-4, the file in the buffer
    int record_index = 0;  // 0-14 within it
    int record_line = 0;   // the record's header line, 0 when the file has no such record
    // When set, every load moves this deadline later by the seconds it took (Test Mode's clock).
    std::int32_t* deadline = nullptr;
};

// What a step found. The walk stays where it was at either end of the bank; the caller
// decides what the end means (a notice, the end of a pass, the end of the run).
enum class WalkStep {
    moved,
    missing_record,  // moved to a record the loaded file does not hold (record_line 0)
    past_last,       // already on record 15 of the last file
    before_first,    // already on record 1 of the first file
};

// Allocates the buffer (fatal, "MAIN", without memory).
void start_walk(BankWalk& walk);

// Loads bank file 1-4 (fatal, "READ_FILE") and stands on its record `record_index`.
void walk_to(BankWalk& walk, int bank_file, int record_index);
// Stands on the record of question 1-60, loading its file.
void walk_to_question(BankWalk& walk, int question);

WalkStep walk_forward(BankWalk& walk);
WalkStep walk_back(BankWalk& walk);

// Stands on another record of the loaded file.
void go_to_record(BankWalk& walk, int record_index);

// The line k of the loaded file ("" outside the buffer), and the header of the current record.
const char* walk_line(const BankWalk& walk, int k);
RecordHeader current_header(const BankWalk& walk);

// The first question 1-60 without an answer code, 0 when every slot holds one.
int first_unanswered(const ScoreRecord& scores);

}  // namespace zol::inline shared
