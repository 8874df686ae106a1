/*
 * Runs the timed test on the terminal and returns its result.
 */
#include "support/program.h"
#include "timed_test/timed_test_run.h"

int main() {
    return zol::run_on_terminal(zol::question_windows, zol::timed_test::timed_test_main);
}
