#include "support/program.h"
#include "tutorial/tutorial_run.h"

int main() {
    return run_on_terminal(question_windows, tutorial_main);
}
