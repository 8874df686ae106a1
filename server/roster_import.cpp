/*
 * Turns the bytes of an uploaded CSV into a list of students, each with a reason if it cannot be
 * added. preview_roster leads: it has the bytes made into UTF-8, has the text split into records
 * with their line numbers, looks for a header, and then checks row after row against the taken
 * names, the earlier rows and the teacher's classes. A fault of the whole file ends the work
 * early, while a fault of one row is kept in its entry and the rest go on. No state is kept
 * between calls, so the same roster can be checked again when it is committed.
 */
#include "server/roster_import.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>

#include "server/http_text.h"
#include "server/store.h"

namespace zol::server {
namespace {

// The UTF-8 form of U+FEFF. Left in place it would become part of the first cell, and a heading
// "Name" there would not be recognised.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// Strips spaces and tabs only. The early return matters, because substr throws when it is given
// npos as its start.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Account names compare as SQLite's NOCASE does: ASCII letters without case.
std::string folded(const std::string& text) {
    // Bytes outside A to Z stay as they are, so UTF-8 sequences are not broken, and "É" and "é"
    // count as different.
    std::string out = text;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return out;
}

// Only the cell is folded, so the words must be given in lower case.
bool is_one_of(const std::string& cell, std::initializer_list<std::string_view> words) {
    const std::string word = folded(trimmed(cell));
    return std::find(words.begin(), words.end(), word) != words.end();
}

bool is_name_heading(const std::string& cell) {
    return is_one_of(cell, {"name", "names", "student", "students", "student name", "full name"});
}

bool is_class_heading(const std::string& cell) {
    return is_one_of(cell, {"class", "class name", "section"});
}

bool blank_record(const std::vector<std::string>& record) {
    return std::all_of(record.begin(), record.end(),
                       [](const std::string& cell) { return trimmed(cell).empty(); });
}

}  // namespace

std::string roster_utf8(std::string_view bytes) {
    if (bytes.substr(0, byte_order_mark.size()) == byte_order_mark)
        bytes.remove_prefix(byte_order_mark.size());
    // One invalid sequence is enough to have the whole file read as Latin-1.
    if (valid_utf8(bytes))
        return std::string(bytes);
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            // A Latin-1 byte is its own code point, so two UTF-8 bytes are enough: 0xE9 (é) gives
            // 0xC3 and 0xA9.
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

// Reads the text once, character by character. A record's line number is stored when it opens and
// its fields when it ends, so after success lines[i] belongs to records[i].
bool csv_records(std::string_view text, std::vector<std::vector<std::string>>& records,
                 std::vector<int>& lines) {
    records.clear();
    lines.clear();
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    bool field_fresh = true;   // nothing read yet of this field, so a quote opens it
    bool record_open = false;  // anything read since the last line end
    int line = 1;
    auto end_field = [&] {
        record.push_back(std::move(field));
        // A moved-from string has no guaranteed content, so it is cleared before reuse.
        field.clear();
        field_fresh = true;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The number is taken before line ends inside quotes can raise it. An empty line opens a
        // record too, one with a single empty field.
        if (!record_open) {
            lines.push_back(line);
            record_open = true;
        }
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                // CR LF inside quotes counts as one line, at its LF; a lone CR counts by itself.
                if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
                    ++line;
                field += c;
            }
        } else if (c == '"' && field_fresh) {
            quoted = true;
            // Stays false after the closing quote, so a later quote in the same field is text and
            // does not open it again.
            field_fresh = false;
        } else if (c == ',') {
            end_field();
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            end_field();
            records.push_back(std::move(record));
            record.clear();
            record_open = false;
            ++line;
        } else {
            // A quote inside an unquoted field, or text after a closing quote, is kept as text.
            field += c;
            field_fresh = false;
        }
    }
    if (quoted)
        return false;
    // Takes in a last line without a line end. After a final line end no record is open, so no
    // empty one is added.
    if (record_open) {
        end_field();
        records.push_back(std::move(record));
    }
    return true;
}

int RosterPreview::added() const {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                          [](const RosterEntry& e) { return e.refusal.empty(); }));
}

RosterPreview preview_roster(std::string_view bytes, const std::vector<std::string>& taken_names,
                             const std::vector<std::string>& class_names) {
    RosterPreview preview;
    preview.text = roster_utf8(bytes);
    std::vector<std::vector<std::string>> records;
    std::vector<int> lines;
    if (!csv_records(preview.text, records, lines)) {
        preview.problem = "A quoted name is never closed: the file is not CSV.";
        return preview;
    }
    if (records.size() > max_roster_rows) {
        preview.problem = "The file has more than " + std::to_string(max_roster_rows) + " rows.";
        return preview;
    }
    std::size_t name_column = 0;
    std::optional<std::size_t> class_column;
    std::size_t first = 0;
    if (!records.empty()) {
        const auto& head = records.front();
        // Only a name heading makes the first row a header. "Class,Name" gives name column 1 and
        // class column 0, and reading starts at row 1.
        const auto name_at = std::find_if(head.begin(), head.end(), is_name_heading);
        if (name_at != head.end()) {
            preview.header = true;
            first = 1;
            name_column = static_cast<std::size_t>(name_at - head.begin());
            const auto class_at = std::find_if(head.begin(), head.end(), is_class_heading);
            if (class_at != head.end())
                class_column = static_cast<std::size_t>(class_at - head.begin());
        }
    }
    std::set<std::string> taken;
    for (const std::string& name : taken_names)
        taken.insert(folded(name));
    std::set<std::string> in_file;
    for (std::size_t r = first; r < records.size(); ++r) {
        const auto& record = records[r];
        if (blank_record(record))
            continue;
        RosterEntry entry;
        entry.line = lines[r];
        // A row too short to reach the name column gets an empty name, which name_problem then
        // judges.
        entry.name = name_column < record.size() ? trimmed(record[name_column]) : "";
        const std::string class_cell =
            class_column && *class_column < record.size() ? trimmed(record[*class_column]) : "";
        const std::string key = folded(entry.name);
        const std::string problem = name_problem(entry.name);
        if (!problem.empty()) {
            entry.refusal = problem;
        } else if (taken.count(key) != 0) {
            entry.refusal = "an account of that name is there already";
        } else if (in_file.count(key) != 0) {
            entry.refusal = "the name is in the file twice";
        }
        if (!class_cell.empty()) {
            const auto known = std::find_if(
                class_names.begin(), class_names.end(),
                [&](const std::string& name) { return folded(name) == folded(class_cell); });
            // The class is filled in even for a refused row, so that the preview can show it, but
            // an earlier refusal is not replaced.
            if (known != class_names.end())
                entry.class_name = *known;
            else if (entry.refusal.empty())
                entry.refusal = "no class of yours is named \"" + class_cell + "\"";
        }
        // A row refused for its class still claims its name, so a later row with that name is
        // refused as a repeat.
        if (problem.empty())
            in_file.insert(key);
        preview.entries.push_back(std::move(entry));
    }
    // Also reached by an empty file and by one holding just a header or blank rows.
    if (preview.entries.empty())
        preview.problem = "The file names no students.";
    return preview;
}

}  // namespace zol::server
