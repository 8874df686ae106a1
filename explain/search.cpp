#include "explain/explain_run.h"
#include "shared/answers.h"
#include "support/attributes.h"
#include "support/windows.h"

namespace zol::explain {

int filter_and_search(ExplainRun& run, const RecordHeader& header) {
    const int q = header.question_number;
    const int k = header.correct_answer;
    const int s = stored_answer(run.scores, q);
    if (run.review_mode != review_all) {
        show_window(search_window);
        window_xy(search_window, 15, 29);
        window_puts(search_window, "S E A R C H I N G", attr::light_red);
    }
    // A skipped or unanswered question counts as incorrect.
    if (s == k) {
        ++run.search_correct;
    } else {
        ++run.search_incorrect;
    }
    // Only a search that began at question 1 can have counted all sixty by question 60; one that
    // began later keeps turning at the ends of the bank.
    if (q == question_count && run.search_correct == question_count &&
        run.review_mode == review_incorrect) {
        return outcome_no_incorrect;
    }
    if (q == question_count && run.search_incorrect == question_count &&
        run.review_mode == review_correct) {
        return outcome_no_correct;
    }
    if ((run.review_mode == review_correct && s != k) ||
        (run.review_mode == review_incorrect && s == k)) {
        return run.walk_direction;
    }
    if (run.review_mode != review_all) {
        close_window(search_window, 0);
    }
    run.search_correct = 0;
    run.search_incorrect = 0;
    return 0;
}

}  // namespace zol::explain
