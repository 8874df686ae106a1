// The files Score & Analysis reads, built for the tests: the analysis table, the score file
// and the shipped help file.
#pragma once

#include <filesystem>
#include <string>

#include "tests/common/scratch_folder.h"

// The key of question q is choice ((q - 1) mod 5) + 1.
inline std::string fixture_keys() {
    std::string keys;
    for (int q = 1; q <= 60; ++q)
        keys += static_cast<char>('1' + (q - 1) % 5);
    return keys;
}

// Topic sizes 16, 8, 12, 9, 10 and 5, in question order.
inline std::string fixture_topics() {
    return std::string(16, '1') + std::string(8, '2') + std::string(12, '3') + std::string(9, '4') +
           std::string(10, '5') + std::string(5, '6');
}

// The analysis table file as the bank tool writes it: a title line, the 120 digits, CR LF.
inline std::string analysis_table_file(const std::string& keys, const std::string& topics) {
    return "ZOL MATH TEST #1\r\n" + keys + topics + "\r\n";
}

inline std::string score_file(const std::string& name, const std::string& answers) {
    return name + "\r\n1234\r\n1234\r\n4\r\n99\r\n" + answers;
}

// Answers that get the given number of each topic right, in question order: right ones first,
// then a wrong choice, a skip (9) and nothing (0) in turn.
inline std::string answers_with_correct(const int (&correct)[6]) {
    const std::string keys = fixture_keys();
    const int sizes[6] = {16, 8, 12, 9, 10, 5};
    std::string answers;
    int q = 0;
    for (int t = 0; t < 6; ++t) {
        for (int k = 0; k < sizes[t]; ++k, ++q) {
            const char key = keys[static_cast<std::size_t>(q)];
            if (k < correct[t]) {
                answers += key;
            } else {
                const char wrong[3] = {key == '5' ? '1' : static_cast<char>(key + 1), '9', '0'};
                answers += wrong[k % 3];
            }
        }
    }
    return answers;
}

inline void copy_shipped_help() {
    std::filesystem::copy_file(std::filesystem::path(ZOL_DATA_DIR) / "zol_ms.hlp", "zol_ms.hlp");
}
