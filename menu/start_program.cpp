#include <sys/stat.h>

#include <cstring>
#include <string>

#include "menu/menu_run.h"
#include "platform/vpc.h"
#include "support/exit_status.h"
#include "support/screen.h"

namespace zol::menu {

int start_program(const char* name) {
    // "NAME.exe" is that file when there is one, else the program "NAME"; both in the current
    // directory only, never looked for along the PATH.
    std::string file = name;
    struct stat found {};
    if (stat(file.c_str(), &found) != 0 && file.ends_with(".exe")) {
        file.resize(file.size() - 4);
    }
    const std::string path = "./" + file;
    const char* const argv[] = {file.c_str(), "exec", nullptr};
    // A program that ended through its fatal error, or refused a folder another session holds,
    // leaves the reason on the screen.
    return vpc::run_child(path.c_str(), argv, {exit_fatal_error, exit_folder_in_use});
}

void report_start_failure(int error) {
    clear_screen();
    vpc::bios_set_cursor(0, 0);
    const std::string line = std::string(std::strerror(error)) + "\n";
    for (int k = 0; k < 25; ++k) {
        vpc::dos_write(line);
    }
    vpc::terminate(exit_fatal_error);
}

}  // namespace zol::menu
