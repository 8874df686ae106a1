/*
 * Writes the run's scores to file, marked with the tutorial status.
 */
#include "shared/score_io.h"
#include "tutorial/tutorial_run.h"

namespace zol::tutorial {

void save_tutorial_scores(TutorialRun& run) {
    write_scores(run.scores, ScoreStatus::tutorial);
}

}  // namespace zol::tutorial
