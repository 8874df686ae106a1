/*
 * Runs test_main on the terminal with the question_windows set.
 */
#include "support/program.h"
#include "test/test_run.h"

int main() {
    return run_on_terminal(question_windows, test_main);
}
