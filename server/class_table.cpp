/*
 * Lays a ClassReport out as text cells and prints them for a spreadsheet or a terminal.
 * class_table fixes the column order once; headings, short_headings and the rows must keep the
 * same length and order, since the printers match cells by index alone. csv_text uses the long
 * headings, aligned_text the short ones, and terminal_text adds a legend joining the two.
 */
#include "server/class_table.h"

#include <algorithm>

#include "shared/report/report_labels.h"

namespace zol::server {
namespace {

constexpr std::size_t first_count_column = 2;  // after the name and the status
constexpr const char* column_gap = "  ";

// Columns as a terminal shows them: one per code point, for the names' UTF-8.
std::size_t shown_width(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        // UTF-8 continuation bytes look like 10xxxxxx and are skipped: "é", stored as C3 A9,
        // counts as one column.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string padded(const std::string& text, std::size_t width) {
    // The min keeps the unsigned subtraction from wrapping when the text is wider than the column;
    // such text gets no blanks.
    return text + std::string(width - std::min(width, shown_width(text)), ' ');
}

}  // namespace

TextTable class_table(const ClassReport& report) {
    TextTable table;
    table.headings = {"Name", "Status", "Answered", "Right", "Percent"};
    table.short_headings = table.headings;
    for (int g = 1; g <= group_count; ++g) {
        table.headings.push_back(trimmed_label(group_labels[g]));
        table.short_headings.push_back("G" + std::to_string(g));
    }
    for (int t = 1; t <= topic_count; ++t) {
        table.headings.push_back(trimmed_label(topic_labels[t]));
        table.short_headings.push_back("T" + std::to_string(t));
    }
    for (const StudentResult& student : report.students) {
        std::vector<std::string> row = {student.name, status_words(student)};
        if (student.scores) {
            const TopicCounts& c = student.counts;
            row.push_back(std::to_string(student.answered));
            row.push_back(std::to_string(c.correct_total));
            row.push_back(percent_text(c.correct_total, question_count));
            // Labels and counts are both read from index 1; slot 0 is not used here.
            for (std::size_t g = 1; g <= group_count; ++g)
                row.push_back(percent_text(c.group_correct[g], c.group_questions[g]));
            for (std::size_t t = 1; t <= topic_count; ++t)
                row.push_back(percent_text(c.topic_correct[t], c.topic_questions[t]));
        }
        // A student without scores has 2 cells so far; blank ones fill the row to the headings'
        // length, 14 with three groups and six topics.
        row.resize(table.headings.size());
        table.rows.push_back(std::move(row));
    }
    return table;
}

std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

std::string spreadsheet_safe(const std::string& text) {
    if (!text.empty() && std::string_view("=+-@").find(text.front()) != std::string_view::npos)
        return "'" + text;
    return text;
}

std::string csv_text(const TextTable& table) {
    std::string out;
    auto line = [&out](const std::vector<std::string>& cells, bool first_is_text) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0)
                out += ',';
            // Only the name and status of student rows get the apostrophe, and before the quoting,
            // so it lands inside: =A,B becomes "'=A,B".
            const bool text = i < first_count_column && first_is_text;
            out += csv_field(text ? spreadsheet_safe(cells[i]) : cells[i]);
        }
        out += "\r\n";
    };
    line(table.headings, false);
    for (const auto& row : table.rows)
        line(row, true);
    return out;
}

std::string aligned_text(const TextTable& table) {
    std::vector<std::size_t> widths;
    for (const std::string& heading : table.short_headings)
        widths.push_back(shown_width(heading));
    // A cell longer than its heading widens the column: under "G1" a "100.0" makes it 5.
    for (const auto& row : table.rows)
        for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], shown_width(row[i]));
    std::string out;
    auto line = [&](const std::vector<std::string>& cells) {
        std::string text;
        for (std::size_t i = 0; i < cells.size(); ++i)
            text += (i > 0 ? column_gap : "") + padded(cells[i], widths[i]);
        // Blanks after the last filled cell go; for an all-blank line npos + 1 is 0, which empties
        // it.
        text.erase(text.find_last_not_of(' ') + 1);
        out += text + "\n";
    };
    line(table.short_headings);
    for (const auto& row : table.rows)
        line(row);
    return out;
}

std::string terminal_text(const TextTable& table) {
    std::string out = aligned_text(table) + "\n";
    // Starts at column 5: the first five headings read the same in both lists.
    for (std::size_t i = first_count_column + 3; i < table.headings.size(); ++i)
        out += table.short_headings[i] + " = " + table.headings[i] + "\n";
    out +=
        "Percents are of the questions in each group or topic, as Score & Analysis gives them.\n";
    return out;
}

}  // namespace zol::server
