#include "formats/help_file.h"

#include "formats/dos_text.h"
#include "formats/question_bank.h"

FileResult load_help_file(HelpTable& table) {
    DosTextFile file;
    const FileResult opened = file.open(table.file_name);
    if (opened != FileResult::ok) {
        return opened;
    }
    for (int k = 1; k < table.slots; ++k) {
        if (!file.read_line(table.lines[k], help_slot_size)) {
            break;
        }
    }
    return FileResult::ok;
}

int help_page_line(const HelpTable& table, int page, bool end) {
    const char* index = table.slots > 1 ? table.lines[1] : "";
    return field_at(index, header_field_width * (page + (end ? help_page_limit : 0)));
}
