// A roster a teacher uploads: a CSV of names (RFC 4180, in UTF-8 or Latin-1), with an optional
// class column, turned into a preview of who will be added and who is refused, and why. Nothing
// is added here; the page adds the preview's students in one step.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zol::server {

// Rows taken from one file; a longer roster is refused whole.
constexpr std::size_t max_roster_rows = 1000;

// The file's text in UTF-8: a byte order mark dropped, and a file that is not valid UTF-8 read
// as Latin-1.
std::string roster_utf8(std::string_view bytes);

// The records of a CSV text: fields split at commas, records at CR LF (a lone LF or CR too),
// quoted fields with their doubled quotes, commas and line ends kept. `lines` gets each record's
// first line number. False when a quoted field is never closed.
bool csv_records(std::string_view text, std::vector<std::vector<std::string>>& records,
                 std::vector<int>& lines);

struct RosterEntry {
    int line = 0;  // where the row begins in the file, from 1
    std::string name;
    // The class the row names, as the teacher's class is spelt; empty: the page's own class.
    std::string class_name;
    std::string refusal;  // empty when the student will be added
};

struct RosterPreview {
    // A refusal of the whole file (a quote never closed, too many rows, no names at all).
    std::string problem;
    bool header = false;  // the first row named the columns
    std::vector<RosterEntry> entries;
    // The roster as UTF-8 text, which the form that adds the students sends back.
    std::string text;
    int added() const;
};

// The preview of a roster against the names already taken (any account, compared without ASCII
// case, as accounts are) and the teacher's classes. A header row is one whose cells include
// "Name" (or "Student", "Student name", "Full name"); its "Class" (or "Class name", "Section")
// column, if any, gives each student's class. Without a header the first column is the name and
// other columns are left alone. A row with no text in any cell is skipped.
RosterPreview preview_roster(std::string_view bytes, const std::vector<std::string>& taken_names,
                             const std::vector<std::string>& class_names);

}  // namespace zol::server
