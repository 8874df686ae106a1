/*
 * Reads and builds the analysis table: a title line, then a line of digits with the keys first and
 * the topics after them. File and in-memory input both go through read_entries, while the form
 * lookup needs only the title.
 */
#include "formats/analysis_table.h"

#include "formats/dos_text.h"
#include "formats/question_bank.h"

namespace zol::inline formats {

namespace {

FileResult read_entries(DosTextFile& file, AnalysisTable& table) {
    char title[analysis_title_size];
    if (!file.read_line(title, sizeof title)) {
        return FileResult::io_error;
    }
    for (std::size_t k = 0;; ++k) {
        const int c = file.read_char();
        if (c < 0) {
            break;
        }
        // Characters beyond the table are read and dropped; a short input leaves the remaining
        // entries as they were.
        if (k < table.size()) {
            // A character that is not a digit still takes up an entry, so those after it keep
            // their places.
            table[k] = c >= '0' && c <= '9' ? c - '0' : 0;
        }
    }
    return FileResult::ok;
}

}  // namespace

FileResult read_analysis_table_file(const char* file_name, AnalysisTable& table) {
    DosTextFile file;
    const FileResult opened = file.open(file_name, analysis_table_limit, Beyond::ignored);
    if (opened != FileResult::ok) {
        return opened;
    }
    return read_entries(file, table);
}

FileResult parse_analysis_table(std::string_view bytes, AnalysisTable& table) {
    DosTextFile file;
    file.assign(bytes.substr(0, analysis_table_limit));
    return read_entries(file, table);
}

int form_named_by(std::string_view title) {
    static constexpr std::string_view mark = "TEST #";
    const std::size_t at = title.find(mark);
    // A title that ends right after the mark has no character to read. "TEST #3" passes and gives
    // 3.
    if (at == std::string_view::npos || at + mark.size() >= title.size()) {
        return 0;
    }
    const char digit = title[at + mark.size()];
    return digit >= '1' && digit <= '9' ? digit - '0' : 0;
}

int read_analysis_table_form(const char* file_name) {
    DosTextFile file;
    char title[analysis_title_size];
    if (file.open(file_name) != FileResult::ok || !file.read_line(title, sizeof title)) {
        // An unreadable file gives the same 0 as a title that names no form.
        return 0;
    }
    return form_named_by(title);
}

std::string analysis_table_bytes(std::string_view keys, std::string_view topics,
                                 std::string_view title) {
    std::string digits(keys);
    digits += topics;
    return dos_line(title) + dos_line(digits);
}

}  // namespace zol::inline formats
