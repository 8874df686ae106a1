/*
 * Steps a walk through the question records, with one bank file in the buffer at a time.
 * start_walk comes first, since every load fills the buffer it allocates. A step within a file
 * only looks up question_start; crossing a file's edge reloads both and moves any deadline.
 */
#include "shared/bank_walk.h"

#include "shared/bank_io.h"

namespace zol::inline shared {

void start_walk(BankWalk& walk) {
    walk.buffer.reset(allocate_question_buffer());
}

void go_to_record(BankWalk& walk, int record_index) {
    walk.record_index = record_index;
    walk.record_line = walk.question_start[record_index];
}

void walk_to(BankWalk& walk, int bank_file, int record_index) {
    walk.bank_file = bank_file;
    read_bank_file(walk.buffer.get(), bank_file_names[bank_file], walk.question_start,
                   walk.deadline);
    // Only after the load does question_start hold this file's header lines.
    go_to_record(walk, record_index);
}

void walk_to_question(BankWalk& walk, int question) {
    walk_to(walk, bank_file_of(question), record_of(question));
}

namespace {

// The index has already moved even when the record is missing, so the next step carries on past
// the gap.
WalkStep found(const BankWalk& walk) {
    return walk.record_line == 0 ? WalkStep::missing_record : WalkStep::moved;
}

}  // namespace

WalkStep walk_forward(BankWalk& walk) {
    // Index 13 steps to 14 in the same file; index 14 loads the next file at 0.
    if (walk.record_index + 1 < records_per_bank) {
        go_to_record(walk, walk.record_index + 1);
    } else if (walk.bank_file < bank_count) {
        walk_to(walk, walk.bank_file + 1, 0);
    } else {
        return WalkStep::past_last;
    }
    return found(walk);
}

WalkStep walk_back(BankWalk& walk) {
    if (walk.record_index > 0) {
        go_to_record(walk, walk.record_index - 1);
    } else if (walk.bank_file > 1) {
        walk_to(walk, walk.bank_file - 1, records_per_bank - 1);
    } else {
        return WalkStep::before_first;
    }
    return found(walk);
}

const char* walk_line(const BankWalk& walk, int k) {
    return bank_line(walk.buffer.get(), k);
}

RecordHeader current_header(const BankWalk& walk) {
    return read_record_header(walk_line(walk, walk.record_line));
}

int first_unanswered(const ScoreRecord& scores) {
    for (int q = 1; q <= question_count; ++q) {
        if (scores.answers[static_cast<std::size_t>(q - 1)] == answer_none) {
            return q;
        }
    }
    return 0;
}

}  // namespace zol::inline shared
