// `zolmath-server class report [--questions] [--csv]`: the class table, or the item statistics,
// on the terminal or as CSV for a spreadsheet.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "server/settings.h"
#include "server/store.h"

namespace zol::server {

// `arguments` starts with "report"; returns the exit status (0 done, 1 the suite's analysis
// table cannot be read, 2 wrong use).
int run_report_command(Store& store, const Settings& settings,
                       const std::vector<std::string>& arguments, std::ostream& out,
                       std::ostream& err);

}  // namespace zol::server
