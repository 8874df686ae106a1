// A stand-in for the programs the menu starts. It appends one line to "children.log": the name
// it was started as, its argument count and first argument, and the test's environment mark;
// then, when the test left a "next_scores.dat", it puts that in place of the score file.
// MENU_TEST_END makes it end otherwise: "signal" dies on SIGSEGV, "refused" ends with the
// status of a folder another session holds.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef END_THROUGH_ERROR_EXIT
#include "platform/headless.h"
#include "support/error_exit.h"
#include "support/program.h"
#endif

namespace zol::menu {}  // namespace zol::menu

using namespace zol;
using namespace zol::menu;

int main(int argc, char** argv) {
    if (std::FILE* log = std::fopen("children.log", "a")) {
        const char* mark = std::getenv("MENU_TEST_MARK");
        std::fprintf(log, "%s %d %s %s\n", argv[0], argc, argc > 1 ? argv[1] : "-",
                     mark != nullptr ? mark : "-");
        std::fclose(log);
    }
    std::rename("next_scores.dat", "sm_zol.dat");
    if (const char* end = std::getenv("MENU_TEST_END")) {
        if (std::strcmp(end, "signal") == 0) {
            std::signal(SIGSEGV, SIG_DFL);  // past a sanitizer's own handler
            std::raise(SIGSEGV);
        }
        if (std::strcmp(end, "refused") == 0)
            return 4;
    }
#ifdef END_THROUGH_ERROR_EXIT
    vpc::HeadlessBackend pc;
    return run_program(pc, plain_windows, [] { error_exit(ErrorCode::cannot_open, "READ_FILE"); });
#else
    return -99;
#endif
}
