// The texts of the report: the row labels, the table rows on the screen and on paper, and the
// whole printed report.
#pragma once

#include <string>

#include "shared/report/report_labels.h"

namespace zol::analysis {

extern const char* const screen_topic_heading;
extern const char* const screen_item_heading;
extern const char* const printer_topic_heading;
extern const char* const printer_item_heading;

// One table row, 79 characters on the screen; on paper it ends with its line feed.
std::string screen_row(const char* label, int questions, int correct);
std::string printer_row(const char* label, int questions, int correct);

struct AnalysisRun;

// The printed report from the run's counts: line feeds only, no control codes.
std::string report_bytes(const AnalysisRun& run);

}  // namespace zol::analysis
