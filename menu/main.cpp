#include "menu/menu_run.h"
#include "support/program.h"

int main() {
    return run_on_terminal(plain_windows, menu_main);
}
