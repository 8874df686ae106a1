// The score file as the programs read and write it: a failure ends the program with
// "READ_SCORES" or "WRITE_SCORES".
#pragma once

#include "formats/score_file.h"

namespace zol::inline shared {

void read_scores(ScoreRecord& record, ScoreRead how);
// Sets the mode status by the rule, then writes the file.
void write_scores(ScoreRecord& record, ScoreStatus rule, bool time_expired = false);

}  // namespace zol::inline shared
