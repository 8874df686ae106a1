// The " SESSION STATUS " window: per-topic counts of the questions seen and answered correctly in
// this run.
#pragma once

namespace zol::tutorial {

// 0: on request from a question screen; 1: nothing left to do at start-up; 2: the end of the run.
enum SummaryKind { summary_on_request = 0, summary_nothing_left = 1, summary_end_of_run = 2 };

struct TutorialRun;

void show_topic_summary(const TutorialRun& run, int kind);

}  // namespace zol::tutorial
