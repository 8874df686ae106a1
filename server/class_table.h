// The class report as a table of text cells, and that table as CSV (RFC 4180, UTF-8) and as
// aligned columns for a terminal.
#pragma once

#include <string>
#include <vector>

#include "server/class_report.h"

namespace zol::server {

struct TextTable {
    std::vector<std::string> headings;
    // The same headings, short enough for a terminal's width.
    std::vector<std::string> short_headings;
    std::vector<std::vector<std::string>> rows;
};

// Name, status, answered, right, percent, then the three groups and the six topics. A student
// without a score file has empty counts.
TextTable class_table(const ClassReport& report);

// One CSV field: quoted when it holds a comma, a quote or a line end, its quotes doubled.
std::string csv_field(const std::string& text);
// A text cell a spreadsheet would take for a formula (=, +, -, @ first) gets a leading
// apostrophe, so a name can never run as one.
std::string spreadsheet_safe(const std::string& text);

// Every row ends with CR LF, the headings first.
std::string csv_text(const TextTable& table);

// The short headings over left-aligned columns two blanks apart.
std::string aligned_text(const TextTable& table);

// The aligned columns, then what the short headings stand for.
std::string terminal_text(const TextTable& table);

}  // namespace zol::server
