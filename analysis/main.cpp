#include "analysis/analysis_run.h"
#include "support/program.h"

int main() {
    return run_on_terminal(plain_windows, analysis_main);
}
