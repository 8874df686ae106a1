/*
 * Turns finished item statistics into text: a table with one row of cells per question, and a
 * plain report built around that same table. item_report_text takes its rows from item_table, adds
 * each question's flag, lays them out with aligned_text and closes with the reliability line. A
 * figure the runs could not give stays an empty cell in the table but becomes a dash in the
 * reliability line.
 */
#include "server/item_report.h"

#include <cstdio>

namespace zol::server {

TextTable item_table(const TestStatistics& stats, const LetterSets& letters) {
    TextTable table;
    table.headings = {"Question", "Key", "Facility", "Discrimination"};
    for (int c = 1; c <= choices_per_question; ++c)
        table.headings.push_back("Choice " + std::to_string(c));
    table.headings.push_back("No answer");
    table.short_headings = {"Question", "Key", "Facility", "Discr."};
    for (int c = 1; c <= choices_per_question; ++c)
        table.short_headings.push_back(std::to_string(c));
    table.short_headings.push_back("None");
    for (const ItemStatistics& item : stats.items) {
        std::vector<std::string> row = {std::to_string(item.number)};
        // A key of 0 means the table names no right choice, so choice_letter is not asked for a
        // letter.
        row.push_back(
            item.key == 0 ? "" : std::string(1, choice_letter(letters, item.number, item.key)));
        row.push_back(two_decimals(item.facility));
        row.push_back(two_decimals(item.discrimination));
        for (const int count : item.choices)
            row.push_back(std::to_string(count));
        row.push_back(std::to_string(item.no_answer));
        table.rows.push_back(std::move(row));
    }
    return table;
}

std::string reliability_line(const TestStatistics& stats) {
    char sem[16] = "-";
    if (stats.sem)
        std::snprintf(sem, sizeof sem, "%.1f", *stats.sem);
    const std::string kr20 = stats.kr20 ? two_decimals(stats.kr20) : "-";
    return "KR-20 = " + kr20 + "   SEM = " + sem + " questions";
}

std::string discrimination_flag(const ItemStatistics& item) {
    if (!item.flagged)
        return {};
    // The sign is read from the rounded text: -0.004 prints as "0.00" and is near zero, -0.006
    // prints as "-0.01" and is negative. A flagged item has a discrimination, so the text is not
    // empty and front() is valid.
    return two_decimals(item.discrimination).front() == '-' ? "negative" : "near zero";
}

std::string item_report_text(const TestStatistics& stats, const LetterSets& letters) {
    TextTable table = item_table(stats, letters);
    // The blank heading covers the flag column, keeping the short headings and each row at eleven
    // cells.
    table.short_headings.push_back("");
    for (std::size_t i = 0; i < table.rows.size(); ++i)
        table.rows[i].push_back(discrimination_flag(stats.items[i]));
    std::string out =
        "From " + std::to_string(stats.runs) + " finished runs (tests and tutorials)" +
        (stats.runs < few_runs ? "; with fewer than about 20 the figures say little" : "") +
        ".\n\n" + aligned_text(table) + "\n";
    out +=
        "Facility: the share of the runs that chose the key.\n"
        "Discr.: how the question's score goes with the score on the other 59 (-1 to +1; "
        "below 0.10 it hardly tells strong from weak).\n"
        "1-5: the runs that chose each choice; None: no choice given.\n"
        "KR-20: how consistently the 60 questions measure one thing (0 to 1); SEM: how many "
        "questions a total may be off by chance.\n";
    out += reliability_line(stats) + "\n";
    return out;
}

}  // namespace zol::server
