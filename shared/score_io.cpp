/*
 * Wraps score file access so that callers need no error handling; a write first updates the status
 * in the caller's own record.
 */
#include "shared/score_io.h"

#include "shared/file_error.h"

namespace zol::inline shared {

void read_scores(ScoreRecord& record, ScoreRead how) {
    stop_on_file_error(read_score_file(record, how), "READ_SCORES");
}

void write_scores(ScoreRecord& record, ScoreStatus rule, bool time_expired) {
    apply_score_status(record, rule, time_expired);
    stop_on_file_error(write_score_file(record), "WRITE_SCORES");
}

}  // namespace zol::inline shared
