#include "support/program.h"

#include <cstdio>

#include "platform/folder_lock.h"
#include "platform/headless.h"
#include "platform/terminal.h"
#include "platform/vpc.h"
#include "support/check_printer.h"
#include "support/exit_status.h"

namespace zol::inline support {

int run_program(vpc::Backend& backend, WindowVariant variant, void (*program_main)()) {
    vpc::attach(&backend);
    reset_window_library(variant);
    set_wait_for_space(nullptr);
    int status = exit_normal;
    try {
        program_main();
        vpc::terminate(exit_normal);
    } catch (const vpc::ProgramExit& end) {
        status = end.status;
    } catch (...) {
        reset_window_library(variant);
        vpc::attach(nullptr);
        throw;
    }
    reset_window_library(variant);
    vpc::attach(nullptr);
    return status;
}

int run_on_terminal(WindowVariant variant, void (*program_main)()) {
    // Before the terminal is taken, so the line stands on the student's screen as it is.
    const vpc::FolderLock lock = vpc::lock_folder();
    if (lock == vpc::FolderLock::in_use) {
        std::fputs(
            "ZOL MATH is already running in this folder; go back to that window, or end it "
            "there first.\n",
            stderr);
        return exit_folder_in_use;
    }
    // Without its lock the folder could be shared by two sessions, so nothing is read or written.
    if (lock == vpc::FolderLock::not_a_file) {
        std::fprintf(stderr,
                     "ZOL MATH cannot lock this folder: %s is not a plain file; remove it, then "
                     "start again.\n",
                     vpc::folder_lock_file);
        return exit_folder_in_use;
    }
    static vpc::TerminalBackend terminal;
    return run_program(terminal, variant, program_main);
}

}  // namespace zol::inline support
