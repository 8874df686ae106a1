/*
 * Hands the tutorial's main routine to the terminal runner and returns its result.
 */
#include "support/program.h"
#include "tutorial/tutorial_run.h"

int main() {
    return zol::run_on_terminal(zol::question_windows, zol::tutorial::tutorial_main);
}
