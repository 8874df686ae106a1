/*
 * Process entry that hands analysis_main to the terminal runner.
 */
#include "analysis/analysis_run.h"
#include "support/program.h"

int main() {
    return zol::run_on_terminal(zol::plain_windows, zol::analysis::analysis_main);
}
