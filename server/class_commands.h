// The teacher's class commands: `zolmath-server class add NAME` and the rest. Each new password
// is printed alone on the last line, so a school's script can take it with `tail -n 1`.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "server/store.h"

namespace zol::server {

// Runs one class command on the database; returns the exit status (0 done, 1 refused, 2 wrong
// use).
int run_class_command(Store& store, const std::string& data_folder,
                      const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& err);

}  // namespace zol::server
