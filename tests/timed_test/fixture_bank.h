// Small bank files for the test program: every question says which question it is.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/common/bank_fixture.h"

namespace zol::timed_test {

struct QuestionShape {
    int text_lines = 2;
    int graph_number = 0;
    int topic_number = 1;
    int letter_set = 0;
};

// Fifteen records of a fixture bank file; `records` below 15 ends the file early, the length of
// its last record given as 0.
inline std::string fixture_bank(int bank_file, int records,
                                const std::function<QuestionShape(int)>& shape_of) {
    std::vector<std::vector<std::string>> lines;
    for (int j = 0; j < records; ++j) {
        const int n = (bank_file - 1) * records_per_bank + j + 1;
        const QuestionShape shape = shape_of(n);
        RecordHeader h;
        h.text_lines = shape.text_lines;
        h.solution_lines = 1;
        h.hint_lines = 1;
        h.correct_answer = 1;
        h.question_number = n;
        h.key_row = 2;
        h.key_column = 3;
        h.graph_number = shape.graph_number;
        h.topic_number = shape.topic_number;
        h.letter_set = shape.letter_set;
        std::vector<std::string> record = {record_header_line(h)};
        for (int k = 1; k <= shape.text_lines; ++k) {
            char line[80];
            std::snprintf(line, sizeof line, k == 1 ? "This is question %02d." : "Line %d of it.",
                          k == 1 ? n : k);
            record.emplace_back(line);
        }
        record.emplace_back("Solution.");
        record.emplace_back("Hint.");
        lines.push_back(record);
    }
    return bank_of_records(lines, "fixture bank");
}

}  // namespace zol::timed_test
