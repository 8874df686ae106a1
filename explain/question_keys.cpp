/*
 * Serves the keys of a shown question until one leads away from it. Help and figures are handled
 * inside the loop, while Esc, Space, F3 and F5 return to explain_question.
 */
#include "explain/explain_run.h"
#include "formats/graph_records.h"
#include "shared/figure.h"
#include "shared/help_pages.h"
#include "support/key_wait.h"
#include "support/keys.h"
#include "support/windows.h"

namespace zol::explain {

int question_keys(ExplainRun& run, int graph_number) {
    for (;;) {
        const int key = wait_for_key(0, "\x1b ", {key::f1, key::f3, key::f5, key::f9});
        const int c = key & 0xFF;
        if (c == ch::escape) {
            return outcome_escape;
        }
        if (c == ch::space) {
            // The direction is stored as well as returned, because filter_and_search hands it back
            // for each record it passes over.
            run.walk_direction = move_forward;
            return move_forward;
        }
        if (key == key::f1) {
            show_help_page(run.help, 1);
        } else if (key == key::f3) {
            run.walk_direction = move_backward;
            return move_backward;
        } else if (key == key::f5) {
            return key_solution;
        } else if (key == key::f9) {
            show_figure_on_request(GraphProgram::explanation, graph_number, last_graph_number,
                                   run.header.question_number, run.graphs_unavailable);
        }
    }
}

}  // namespace zol::explain
