#include "setup/name_entry.h"
#include "support/program.h"

int main() {
    return run_on_terminal(plain_windows, zm_set_main);
}
