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

// The printed report from the counts in analysis_run: line feeds only, no control codes.
std::string report_bytes();

}  // namespace zol::analysis
