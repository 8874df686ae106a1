#include "analysis/report_text.h"

#include <cstdio>

#include "analysis/analysis_run.h"
#include "shared/report/percent.h"

namespace zol::analysis {

const char* const screen_topic_heading =
    "     TOPIC                                     QUESTIONS   CORRECT   PERCENT  ";
const char* const screen_item_heading =
    "     ITEM                                      QUESTIONS   CORRECT   PERCENT  ";
const char* const printer_topic_heading =
    "     TOPIC                                      QUESTIONS   CORRECT  PERCENT";
const char* const printer_item_heading =
    "     ITEM                                       QUESTIONS   CORRECT  PERCENT";

std::string screen_row(const char* label, int questions, int correct) {
    const std::string percent = one_decimal(percent_of(correct, questions), 5);
    char row[160];
    std::snprintf(row, sizeof row, " %s       %2d        %2d      %s     ", label, questions,
                  correct, percent.c_str());
    return row;
}

std::string printer_row(const char* label, int questions, int correct) {
    const std::string percent = one_decimal(percent_of(correct, questions), 5);
    char row[160];
    std::snprintf(row, sizeof row, " %s        %2d        %2d     %s%s", label, questions, correct,
                  percent.c_str(), "\n");
    return row;
}

namespace {

// The name as a printer may take it: its own line end kept, and any other control byte (a
// carriage return, an escape, a form feed that a damaged file put there) printed as a space.
std::string printable_name(const char* name) {
    std::string out;
    for (const char* p = name; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        const bool line_end = c == '\n' && p[1] == '\0';
        out += (c < 0x20 || c == 0x7F) && !line_end ? ' ' : static_cast<char>(c);
    }
    return out;
}

std::string count_line(const char* text, int count) {
    char line[64];
    std::snprintf(line, sizeof line, "%s%2d\n", text, count);
    return line;
}

}  // namespace

std::string report_bytes(const AnalysisRun& run) {
    std::string report = "      ZOL MATH - [Score & Analysis]\n\n";
    // The name keeps its own line end when it has one, so a name that filled its buffer is
    // followed by one empty line instead of two.
    report += "STUDENT: ";
    report += printable_name(run.scores.student_name);
    report += "\n\n";
    report += "   Total Questions      = 60\n";
    report += count_line("   Questions Correct    = ", run.counts.correct_total);
    report += count_line("   Questions Incorrect  = ", question_count - run.counts.correct_total);
    report += "   Percent Correct      = " +
              one_decimal(percent_of(run.counts.correct_total, question_count), 4) + "\n";
    report += "\n";
    report += std::string(printer_topic_heading) + "\n";
    for (int g = 1; g <= group_count; ++g) {
        report += printer_row(group_labels[g], run.counts.group_questions[g],
                              run.counts.group_correct[g]);
    }
    report += "\n";
    report += std::string(printer_item_heading) + "\n";
    for (int t = 1; t <= topic_count; ++t) {
        report += printer_row(topic_labels[t], run.counts.topic_questions[t],
                              run.counts.topic_correct[t]);
    }
    report += "\n";
    return report;
}

}  // namespace zol::analysis
