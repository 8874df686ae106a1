/*
 * Runs the introduction on the terminal and returns the result.
 */
#include "intro/intro_run.h"
#include "support/program.h"

int main() {
    return zol::run_on_terminal(zol::plain_windows, zol::intro::intro_main);
}
