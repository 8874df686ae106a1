#include "support/program.h"
#include "timed_test/timed_test_run.h"

int main() {
    return run_on_terminal(question_windows, timed_test_main);
}
