// The analysis table "zm_zol.dat": a title line, then one digit per entry, the sixty answer
// keys (1-5) followed by the sixty questions' topics (1-6).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "formats/file_result.h"

namespace zol::inline formats {

constexpr const char* analysis_table_file_name = "zm_zol.dat";
constexpr int analysis_table_entries = 120;  // 60 answer keys, then the 60 questions' topics
constexpr int analysis_title_size = 24;      // what the reader takes of the title line
// The title of test 1's table; each form's names that form ("ZOL MATH TEST #2").
constexpr const char* analysis_table_title = "ZOL MATH TEST #1";
constexpr std::size_t analysis_title_longest = 22;  // longer spills into the entries

using AnalysisTable = std::array<int, analysis_table_entries>;

// Reads the entries after the title line: every character is one entry, a line end included,
// a non-digit counting 0; what follows the 120th is not used, entries the file does not reach
// keep their values. io_error also when the file has no title line.
// No more than analysis_table_limit bytes (the title and 120 digits take 140) is read; the
// rest of a longer file is ignored.
FileResult read_analysis_table_file(const char* file_name, AnalysisTable& table);
// The same from the file's bytes.
FileResult parse_analysis_table(std::string_view bytes, AnalysisTable& table);
constexpr std::size_t analysis_table_limit = 1024;

// The form a title names: 2 for "ZOL MATH TEST #2", 0 when it names none.
int form_named_by(std::string_view title);
// The form the table file's title names; 0 when the file cannot be read or names none.
int read_analysis_table_form(const char* file_name);

// The file as the bank tool writes it: the title, the 120 digits, CR LF line ends.
std::string analysis_table_bytes(std::string_view keys, std::string_view topics,
                                 std::string_view title = analysis_table_title);

}  // namespace zol::inline formats
