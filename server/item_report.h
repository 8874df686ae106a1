// The item statistics as a table of text cells: the CSV a test maker opens in a spreadsheet and
// the plain report of `class report --questions`, which ends with the form's reliability.
#pragma once

#include <string>

#include "server/class_table.h"
#include "server/item_statistics.h"
#include "server/question_stats.h"

namespace zol::server {

// Question, Key (the letter), Facility, Discrimination, Choice 1-5, No answer: one row per
// question in order.
TextTable item_table(const TestStatistics& stats, const LetterSets& letters);

// "KR-20 = 0.83   SEM = 2.9 questions"; a dash for a figure the runs cannot give.
std::string reliability_line(const TestStatistics& stats);

// "negative", "near zero" or empty: why a question's discrimination is flagged.
std::string discrimination_flag(const ItemStatistics& item);

// Aligned columns with each flag beside its row, what the figures mean, and last the
// reliability line.
std::string item_report_text(const TestStatistics& stats, const LetterSets& letters);

}  // namespace zol::server
