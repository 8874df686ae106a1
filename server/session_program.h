// Which of the suite's programs a student's session is in, from the processes under its
// launcher, in the words the menu names them with.
#pragma once

#include <sys/types.h>

#include <string>

namespace zol::server {

// The program's words ("Test Mode", "Score & Analysis", ...) for an executable's name; the
// name itself for one that is not the suite's.
std::string program_words(const std::string& executable);

// The deepest process under `launcher` (the program in front), in words; "Starting" while only
// the launcher runs, empty when the process is gone.
std::string program_in_front(pid_t launcher);

}  // namespace zol::server
