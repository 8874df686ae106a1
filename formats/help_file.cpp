/*
 * Loads a help file's lines into numbered slots and finds a page's line range in the index line.
 * Both loaders fill table.lines from slot 1 on without allocating it, so the caller sets slots and
 * lines first.
 */
#include "formats/help_file.h"

#include "formats/dos_text.h"
#include "formats/question_bank.h"

namespace zol::inline formats {

namespace {

void read_lines(DosTextFile& file, HelpTable& table) {
    for (int k = 1; k < table.slots; ++k) {
        if (!file.read_line(table.lines[k], help_slot_size)) {
            break;
        }
    }
}

}  // namespace

// Every slot a whole line ended by CR LF: more than that is never read.
std::size_t help_file_limit(const HelpTable& table) {
    return static_cast<std::size_t>(table.slots > 0 ? table.slots : 0) * (help_slot_size + 1);
}

FileResult load_help_file(HelpTable& table) {
    DosTextFile file;
    const FileResult opened = file.open(table.file_name, help_file_limit(table), Beyond::ignored);
    if (opened != FileResult::ok) {
        return opened;
    }
    read_lines(file, table);
    return FileResult::ok;
}

FileResult load_help_bytes(HelpTable& table, std::string_view bytes) {
    DosTextFile file;
    file.assign(bytes.substr(0, help_file_limit(table)));
    read_lines(file, table);
    return FileResult::ok;
}

// Last lines stand nine fields after first ones: page 2 has its first line at column 6 and its
// last at column 33. A table without a slot 1 reads as an empty index and gives 0.
int help_page_line(const HelpTable& table, int page, bool end) {
    const char* index = table.slots > 1 ? table.lines[1] : "";
    return field_at(index, header_field_width * (page + (end ? help_page_limit : 0)));
}

}  // namespace zol::inline formats
