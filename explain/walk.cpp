#include "explain/explain_run.h"
#include "shared/bank_io.h"
#include "support/windows.h"

namespace {

void load_bank(int bank_file) {
    ExplainRun& run = explain_run;
    run.bank_file = bank_file;
    read_bank_file(run.question_buffer.get(), bank_file_names[bank_file], run.question_start);
}

// At either end of the bank: Esc leaves the walk; Space stays on the end record, and a search
// (any review but ALL) turns round to go back the way it came.
bool end_of_bank(int notice, int turned_direction) {
    ExplainRun& run = explain_run;
    if (status_box(notice) == 27) {
        return false;
    }
    if (run.review_mode != review_all) {
        run.walk_direction = turned_direction;
    }
    return true;
}

bool step_forward() {
    ExplainRun& run = explain_run;
    ++run.record_index;
    if (run.record_index > 14) {
        if (run.bank_file == 4) {
            run.record_index = 14;
            run.record_line = run.question_start[14];
            return end_of_bank(notice_last_question, move_backward);
        }
        load_bank(run.bank_file + 1);
        run.record_index = 0;
        run.record_line = run.question_start[0];
    } else {
        run.record_line = run.question_start[run.record_index];
    }
    // The last file may hold fewer than fifteen records: its end is the end of the bank.
    if (run.record_line == 0 && run.bank_file == 4) {
        --run.record_index;
        run.record_line = run.question_start[run.record_index];
        return end_of_bank(notice_last_question, move_backward);
    }
    return true;
}

bool step_back() {
    ExplainRun& run = explain_run;
    --run.record_index;
    if (run.record_index < 0) {
        if (run.bank_file == 1) {
            run.record_index = 0;
            run.record_line = run.question_start[0];
            return end_of_bank(notice_first_question, move_forward);
        }
        load_bank(run.bank_file - 1);
        run.record_index = 14;
        run.record_line = run.question_start[14];
    } else {
        run.record_line = run.question_start[run.record_index];
    }
    return true;
}

}  // namespace

void walk() {
    ExplainRun& run = explain_run;
    for (;;) {
        const int outcome = explain_question(run.record_line);
        if (outcome == outcome_escape) {
            return;
        }
        if (outcome == outcome_no_incorrect || outcome == outcome_no_correct) {
            close_window(9, 0);
            run.no_match = true;
            return;
        }
        const bool go_on = outcome == move_backward ? step_back() : step_forward();
        if (!go_on) {
            return;
        }
    }
}
