#include "explain/explain_run.h"
#include "support/program.h"

int main() {
    return run_on_terminal(question_windows, explain_main);
}
