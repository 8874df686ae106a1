// Printing the report after F9 on the report screen.
#pragma once

namespace zol::analysis {

struct AnalysisRun;

// Window 9 shows the printing notice; a printer that is not ready gets its message there and
// nothing is printed. Window 9 is closed again either way.
void print_report(const AnalysisRun& run);

}  // namespace zol::analysis
