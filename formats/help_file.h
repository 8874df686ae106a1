// Help files: an index line that names each page's first and last line, then the page texts,
// loaded once into 75-character slots.
//
// Layout: line 1 holds "%3d" fields, the first line of page p at column 3p and its last line
// at column 3(p + 9); lines 2 on are the pages' texts, markup included.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "formats/file_result.h"

namespace zol::inline formats {

constexpr int help_slot_size = 75;
using HelpLine = char[help_slot_size];

// The slots a program loads: 50, or 75 for the menu and the introduction (slot 0 is unused).
constexpr int help_slots = 50;
constexpr int long_help_slots = 75;
constexpr int help_page_limit = 9;  // pages the index line can name

// The table owns its lines: a program's run keeps it as long as it runs, and a new run (tests run
// a program several times in one process) starts with a table of its own.
struct HelpTable {
    const char* file_name = "";
    int slots = 0;
    std::unique_ptr<HelpLine[]> lines;
};

// Loads the help file into table.lines (at most slots - 1 lines); the rest of a longer file is
// ignored, and no more than those lines can be (help_file_limit) is ever read.
FileResult load_help_file(HelpTable& table);
// The same from the file's bytes.
FileResult load_help_bytes(HelpTable& table, std::string_view bytes);
std::size_t help_file_limit(const HelpTable& table);

// The first (end = false) or last line of page p, from the index line.
int help_page_line(const HelpTable& table, int page, bool end);

}  // namespace zol::inline formats
