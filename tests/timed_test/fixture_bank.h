// Small bank files for the test program: every question says which question it is.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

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
    std::string header = "   ";
    std::string body;
    for (int j = 0; j < 15; ++j) {
        const int n = (bank_file - 1) * 15 + j + 1;
        const QuestionShape shape = shape_of(n);
        char field[16];
        const int length =
            j < records && (records == 15 || j < records - 1) ? shape.text_lines + 3 : 0;
        std::snprintf(field, sizeof field, "%3d", length);
        header += field;
        if (j >= records) {
            continue;
        }
        char line[80];
        std::snprintf(line, sizeof line, "%3d%3d%3d%3d%3d%3d%3d%3d%3d%3d\r\n", shape.text_lines, 1,
                      1, 1, n, 2, 3, shape.graph_number, shape.topic_number, shape.letter_set);
        body += line;
        for (int k = 1; k <= shape.text_lines; ++k) {
            std::snprintf(line, sizeof line,
                          k == 1 ? "This is question %02d.\r\n" : "Line %d of it.\r\n",
                          k == 1 ? n : k);
            body += line;
        }
        body += "Solution.\r\nHint.\r\n";
    }
    return header + "\r\nfixture bank\r\n" + body;
}
