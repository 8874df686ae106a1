/*
 * Picks the first-use form only when the first argument matches exactly; otherwise the clearing
 * form runs.
 */
#include <cstring>

#include "setup/setup_run.h"
#include "support/program.h"

int main(int argc, char** argv) {
    const bool first_use = argc > 1 && std::strcmp(argv[1], zol::setup::first_use_argument) == 0;
    return zol::run_on_terminal(
        zol::plain_windows, first_use ? zol::setup::setup_first_use_main : zol::setup::setup_main);
}
