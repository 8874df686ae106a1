/*
 * Runs the menu on the terminal and returns the result.
 */
#include "menu/menu_run.h"
#include "support/program.h"

int main() {
    return zol::run_on_terminal(zol::plain_windows, zol::menu::menu_main);
}
