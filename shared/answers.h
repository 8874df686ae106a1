// The answer slots of the score record by question number: a record whose number lies outside
// 1-60 has no slot, reads as not seen and stores nothing.
#pragma once

#include "formats/score_file.h"

namespace zol::inline shared {

constexpr bool has_answer_slot(int question) {
    return question >= 1 && question <= question_count;
}

inline int stored_answer(const ScoreRecord& scores, int question) {
    return has_answer_slot(question) ? scores.answers[static_cast<std::size_t>(question - 1)]
                                     : answer_none;
}

inline void store_answer(ScoreRecord& scores, int question, int code) {
    if (has_answer_slot(question)) {
        scores.answers[static_cast<std::size_t>(question - 1)] = static_cast<std::int16_t>(code);
    }
}

}  // namespace zol::inline shared
