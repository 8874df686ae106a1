#include "explain/explain_run.h"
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
        } else if (key == key::f9 && graph_number >= 1 && !run.graphs_unavailable) {
            // Numbers past the end of the picture table have no file to show.
            const char* name = graph_file_name(GraphProgram::explanation, graph_number);
            if (name != nullptr) {
                load_graph(name, graph_number, run.header.question_number,
                           GraphProgram::explanation);
            }
        }
    }
}

}  // namespace zol::explain
