// A tutorial run under the headless PC, over small bank, help and score files written for each
// test in a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/keys.h"
#include "support/keys.h"
#include "support/program.h"
#include "tests/common/bank_fixture.h"
#include "tests/common/scratch_folder.h"
#include "tutorial/tutorial_run.h"

namespace zol::tutorial {

namespace tutorial_test {

struct FixtureQuestion {
    int correct = 1;
    int number = 1;
    int key_row = 0;
    int key_column = 3;
    int graph = 0;
    int topic = 1;
    int letter_set = 0;
    std::vector<std::string> text;
    std::vector<std::string> solution;
    std::vector<std::string> hint;
};

inline const char* fixture_letters(int letter_set) {
    return letter_set == 1 ? "FGHJK" : "ABCDE";
}

// Question n: a stem, a blank line and five lettered choices; the correct choice and the topic
// go round, so that a run meets every topic and every letter.
inline FixtureQuestion fixture_question(int n, int letter_set = 0) {
    FixtureQuestion q;
    q.number = n;
    q.correct = (n - 1) % 5 + 1;
    q.topic = (n - 1) % 6 + 1;
    q.letter_set = letter_set;
    q.key_row = 1 + q.correct;
    q.text.push_back("Question " + std::to_string(n) + " asks for a number.");
    q.text.push_back("");
    for (int i = 0; i < 5; ++i) {
        q.text.push_back(std::string("   ") + fixture_letters(letter_set)[i] + "   choice " +
                         std::to_string(i + 1) + " of " + std::to_string(n));
    }
    q.solution = {"Solution " + std::to_string(n) + ", first line.",
                  "Solution " + std::to_string(n) + ", last line."};
    q.hint = {"Hint " + std::to_string(n) + "."};
    return q;
}

inline std::string header_line(const FixtureQuestion& q) {
    char line[64];
    std::snprintf(line, sizeof line, "%3zu%3zu%3zu%3d%3d%3d%3d%3d%3d%3d", q.text.size(),
                  q.solution.size(), q.hint.size(), q.correct, q.number, q.key_row, q.key_column,
                  q.graph, q.topic, q.letter_set);
    return line;
}

// The four bank files; questions[n] is question n, and count[f] the records of file f.
struct FixtureBank {
    std::array<FixtureQuestion, 61> questions;
    std::array<int, 5> count = {0, 15, 15, 15, 15};

    FixtureBank() {
        for (int n = 1; n <= 60; ++n)
            questions[n] = fixture_question(n);
    }

    void write_file(int file) const {
        std::vector<std::vector<std::string>> records;
        for (int j = 0; j < count[file]; ++j) {
            const FixtureQuestion& q = questions[(file - 1) * records_per_bank + j + 1];
            std::vector<std::string> lines = {header_line(q)};
            for (const auto* part : {&q.text, &q.solution, &q.hint})
                lines.insert(lines.end(), part->begin(), part->end());
            records.push_back(lines);
        }
        ::write_file(bank_file_names[file], bank_of_records(records, "fixture bank"));
    }
    void write() const {
        for (int file = 1; file <= 4; ++file)
            write_file(file);
    }
};

// Page 0 on lines 2 and 3, page 1 on lines 4 and 5.
inline const std::string fixture_help =
    "  2  4  0  0  0  0  0  0  0  3  5  0  0  0  0  0  0  0\r\n"
    "Tutorial help, page zero.\r\n"
    "Press the space bar to begin.\r\n"
    "Tutorial help, page one.\r\n"
    "F2 shows a hint before you answer.\r\n";

// A score file with the given answer digits (60 of them) and values that a fresh file never has,
// so that writing them back as read is seen.
inline std::string score_bytes(const std::string& answers, int mode = 5) {
    return "Ann Student\r\n1234\r\n1234\r\n" + std::to_string(mode) + "\r\n07\r\n" + answers;
}

// Sixty answer digits: the first `count` are `digit`, the rest 0.
inline std::string answered(int count, char digit = '1') {
    return std::string(static_cast<std::size_t>(count), digit) +
           std::string(static_cast<std::size_t>(60 - count), '0');
}

// Screen rows of the question screen: window 0's interior row r is screen row r + 1.
constexpr int bracket_row = 22;
constexpr int bracket_columns[5] = {3, 10, 17, 24, 31};
constexpr int text_row = 5;  // first row of the question text, at column 2

using Keys = std::vector<std::uint16_t>;

inline Keys text_keys(const std::string& text) {
    Keys keys;
    for (char c : text)
        keys.push_back(vpc::ascii_key(static_cast<std::uint8_t>(c)));
    return keys;
}

inline Keys operator+(Keys a, const Keys& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class TutorialRunTest : public ::testing::Test {
  protected:
    void SetUp() override { ::write_file("zol_mt.hlp", fixture_help); }

    // A run from the given score file: the space bar closes help page 0, then the keys; the
    // run is stopped by a hang-up at the next wait, so the screen is what that wait showed.
    // Returns the status; the backend keeps the screen.
    int run_keys(const std::string& scores, const Keys& keys) {
        ::write_file("sm_zol.dat", scores);
        const bool graphics = pc.graphics;
        pc = vpc::HeadlessBackend{};
        pc.graphics = graphics;
        pc.type(key::space);
        for (std::uint16_t k : keys)
            pc.type(k);
        pc.hangup();
        return run();
    }
    // The same, for the cells of the screen at that wait.
    std::string screen_after(const std::string& scores, const Keys& keys) {
        run_keys(scores, keys);
        return cells();
    }

    int run() { return run_program(pc, question_windows, tutorial_main); }

    std::string text_at(int row, int column, int length) const {
        return pc.row_text(row).substr(static_cast<std::size_t>(column),
                                       static_cast<std::size_t>(length));
    }
    bool screen_has(const std::string& text) const {
        return pc.screen_text().find(text) != std::string::npos;
    }
    // The bracket that holds the cursor's "X", or -1.
    int cursor_bracket() const {
        int found = -1;
        for (int i = 0; i < 5; ++i)
            if (pc.character(bracket_row, bracket_columns[i]) == 'X')
                found = i;
        return found;
    }
    // Every cell of the screen, characters and attributes, as last shown.
    std::string cells() const {
        std::string all;
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c) {
                all += static_cast<char>(pc.character(r, c));
                all += static_cast<char>(pc.attribute(r, c));
            }
        return all;
    }

    std::string score_file() const { return read_whole_file("sm_zol.dat"); }
    // The sixth line of the score file: the sixty answer digits.
    std::string answers_in_file() const {
        const std::string bytes = score_file();
        const std::size_t last = bytes.rfind('\n');
        return last == std::string::npos ? "" : bytes.substr(last + 1);
    }

    ScratchFolder folder;
    vpc::HeadlessBackend pc;
    FixtureBank bank;
};

}  // namespace tutorial_test

}  // namespace zol::tutorial
