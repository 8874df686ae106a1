#include "explain/explain_run.h"
#include "shared/bank_walk.h"
#include "support/key_wait.h"
#include "support/windows.h"

namespace zol::explain {

namespace {

// At either end of the bank: Esc leaves the walk; Space stays on the end record, and a search
// (any review but ALL) turns round to go back the way it came.
bool end_of_bank(ExplainRun& run, int notice, int turned_direction) {
    if (status_box(notice) == ch::escape) {
        return false;
    }
    if (run.review_mode != review_all) {
        run.walk_direction = turned_direction;
    }
    return true;
}

bool step_forward(ExplainRun& run) {
    BankWalk& walk = run.walk;
    const WalkStep step = walk_forward(walk);
    if (step == WalkStep::past_last) {
        return end_of_bank(run, notice_last_question, move_backward);
    }
    // The last file may hold fewer than fifteen records: its end is the end of the bank.
    if (step == WalkStep::missing_record && walk.bank_file == bank_count) {
        go_to_record(walk, walk.record_index - 1);
        return end_of_bank(run, notice_last_question, move_backward);
    }
    return true;
}

bool step_back(ExplainRun& run) {
    if (walk_back(run.walk) == WalkStep::before_first) {
        return end_of_bank(run, notice_first_question, move_forward);
    }
    return true;
}

}  // namespace

void walk(ExplainRun& run) {
    for (;;) {
        const int outcome = explain_question(run);
        if (outcome == outcome_escape) {
            return;
        }
        if (outcome == outcome_no_incorrect || outcome == outcome_no_correct) {
            close_window(search_window, 0);
            run.no_match = true;
            return;
        }
        const bool go_on = outcome == move_backward ? step_back(run) : step_forward(run);
        if (!go_on) {
            return;
        }
    }
}

}  // namespace zol::explain
