#include "platform/vpc.h"
#include "shared/score_io.h"
#include "timed_test/timed_test_run.h"

namespace zol::timed_test {

void save_test_scores(TimedTestRun& run) {
    write_scores(run.scores, ScoreStatus::test, run.time_expired != 0);
}

// A closed terminal or a shutdown ends the run as Esc does, with the time really left: the
// student never loses a run's answers to a closed window.
void save_test_on_hangup(TimedTestRun& run) {
    const std::int32_t now = vpc::calendar_seconds();
    if (now > run.test_deadline) {
        run.time_expired = 1;
    } else {
        run.scores.time_left = static_cast<std::int16_t>(run.test_deadline - now);
    }
    save_test_scores(run);
}

}  // namespace zol::timed_test
