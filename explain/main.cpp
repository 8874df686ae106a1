/*
 * Process entry that hands explain_main to the terminal runner.
 */
#include "explain/explain_run.h"
#include "support/program.h"

int main() {
    return zol::run_on_terminal(zol::question_windows, zol::explain::explain_main);
}
