#include <cstring>

#include "setup/setup_run.h"
#include "support/program.h"

int main(int argc, char** argv) {
    const bool first_use = argc > 1 && std::strcmp(argv[1], first_use_argument) == 0;
    return run_on_terminal(plain_windows, first_use ? setup_first_use_main : setup_main);
}
