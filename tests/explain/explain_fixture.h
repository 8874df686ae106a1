// Runs zl2_mx headless over small fixture banks and keeps what the screen showed at every key
// wait, so a test can follow the walk one screen at a time.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "explain/explain_run.h"
#include "formats/score_file.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "support/program.h"
#include "tests/common/bank_fixture.h"
#include "tests/common/scratch_folder.h"

namespace zol::explain {

namespace explain_test {

namespace key = vpc::key;

// One screen the student was looking at when the program waited for a key.
struct Frame {
    int mode = 3;
    std::string characters;  // 25 rows of 80
    std::string attributes;
    std::string graphics_text;  // mode 4: the teletype's characters, 25 rows of 40

    std::string row(int r) const { return characters.substr(static_cast<std::size_t>(r) * 80, 80); }
    std::string text(int r, int c, int length) const { return row(r).substr(c, length); }
    int attribute(int r, int c) const {
        return static_cast<unsigned char>(attributes[static_cast<std::size_t>(r * 80 + c)]);
    }
    bool shows(const std::string& s) const { return characters.find(s) != std::string::npos; }
    std::string graphics_row(int r) const {
        return graphics_text.substr(static_cast<std::size_t>(r) * 40, 40);
    }
};

class RecordingPc : public vpc::HeadlessBackend {
  public:
    std::vector<Frame> frames;

    bool wait_input(vpc::Machine& machine, int timeout_ms) override {
        Frame f;
        f.mode = machine.mode;
        const std::uint8_t* page = machine.text_page();
        for (int i = 0; i < 2000; ++i) {
            f.characters += static_cast<char>(page[i * 2]);
            f.attributes += static_cast<char>(page[i * 2 + 1]);
        }
        for (std::uint8_t c : machine.graphics_text)
            f.graphics_text += c == 0 ? ' ' : static_cast<char>(c);
        frames.push_back(f);
        return HeadlessBackend::wait_input(machine, timeout_ms);
    }
};

// One question of a fixture bank. The text is two lines: "Question NN" and the choices, each
// letter seven columns after the one before, from column 3.
struct Question {
    int correct = 1;
    int graph = 0;
    int letter_set = 0;
    int topic = 1;
    int text_lines = 2;
    int solution_lines = 1;
};

inline std::string two_digits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

inline int letter_column(int code) {
    return 3 + 7 * (code - 1);
}

// Names the cases of a parameterised test by their `name`.
struct CaseName {
    template <typename T>
    std::string operator()(const T& test_case) const {
        return test_case.param.name;
    }
};

class ExplainTest : public ::testing::Test {
  protected:
    ExplainTest() {
        // An answer key of 1 to 5 in turn, so neighbours differ.
        for (int q = 1; q <= 60; ++q)
            questions[q].correct = (q - 1) % 5 + 1;
        answers = correct_answers();
    }

    // The answer string that gets every question right.
    std::string correct_answers() const {
        std::string a;
        for (int q = 1; q <= 60; ++q)
            a += static_cast<char>('0' + questions[q].correct);
        return a;
    }
    // A wrong choice for question q.
    char wrong_for(int q) const { return static_cast<char>('0' + questions[q].correct % 5 + 1); }
    std::string wrong_answers() const {
        std::string a;
        for (int q = 1; q <= 60; ++q)
            a += wrong_for(q);
        return a;
    }

    std::string record(int q) const {
        const Question& d = questions[q];
        char header[64];
        std::snprintf(header, sizeof header, "%3d%3d%3d%3d%3d%3d%3d%3d%3d%3d", d.text_lines,
                      d.solution_lines, 0, d.correct, q, 1, letter_column(d.correct), d.graph,
                      d.topic, d.letter_set);
        std::string r = std::string(header) + "\r\nQuestion " + two_digits(q) + "\r\n";
        std::string choices(40, ' ');
        const char* letters = d.letter_set == 1 ? "FGHJK" : "ABCDE";
        for (int code = 1; code <= 5; ++code)
            choices[static_cast<std::size_t>(letter_column(code))] = letters[code - 1];
        r += choices + "\r\n";
        for (int k = 2; k < d.text_lines; ++k)
            r += "more of question " + two_digits(q) + "\r\n";
        for (int k = 0; k < d.solution_lines; ++k)
            r += "Solution " + two_digits(q) + " line " + std::to_string(k + 1) + "\r\n";
        return r;
    }

    std::string bank_bytes(int file) const {
        std::vector<std::vector<std::string>> records;
        for (int j = 0; j < records_per_bank; ++j) {
            const int q = (file - 1) * records_per_bank + j + 1;
            if (q <= last_question)
                records.push_back(dos_lines(record(q)));
        }
        return bank_of_records(records, "fixture bank " + std::to_string(file));
    }

    std::string score_bytes() const {
        ScoreRecord r = fresh_scores("Robin Hale\n");
        r.mode_status = 4;
        r.time_left = 1234;
        for (int i = 0; i < 60; ++i)
            r.answers[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(answers[i] - '0');
        return score_file_bytes(r);
    }

    // The files the program reads, written as the questions and answers now stand.
    void write_files() {
        for (int file = 1; file <= 4; ++file)
            write_file(bank_file_names[file], bank_bytes(file));
        write_file(score_file_name, score_bytes());
        write_file("zol_mx.hlp", help_bytes);
    }

    // Each key arrives on its own, so every key the program waits for leaves a frame.
    void press(std::uint16_t k) {
        pc.type(k);
        pc.pause(0);
    }
    void press(std::initializer_list<std::uint16_t> keys) {
        for (std::uint16_t k : keys)
            press(k);
    }

    int run() {
        write_files();
        return run_program(pc, question_windows, explain_main);
    }

    // What a frame shows, in a word: "help0", "help1", "modes" (with "!" when it reports no
    // match), "starts", "FIRST", "LAST", "graph" or the question on screen as "Q07".
    static std::string label(const Frame& f) {
        if (f.mode == 4)
            return "graph";
        if (f.shows("HELP PAGE ZERO"))
            return "help0";
        if (f.shows("HELP PAGE ONE"))
            return "help1";
        if (f.shows("<F1> to Examine ALL Answers"))
            return f.shows("NO MATCHES FOUND") ? "modes!" : "modes";
        if (f.shows("<F1>  Start from beginning"))
            return "starts";
        if (f.shows("SPACE BAR to CONTINUE :  <ESC> to EXIT"))
            return f.shows("FIRST QUESTION") ? "FIRST" : f.shows("LAST QUESTION") ? "LAST" : "?";
        if (f.text(5, 2, 9) == "Question ")
            return "Q" + f.text(5, 11, 2);
        return "?";
    }
    // The labels of all frames, separated by blanks.
    std::string walk_seen() const {
        std::string s;
        for (const Frame& f : pc.frames)
            s += (s.empty() ? "" : " ") + label(f);
        return s;
    }
    const Frame& frame(std::size_t i) const { return pc.frames.at(i); }
    const Frame& last_frame() const { return pc.frames.back(); }

    // While a search runs its panel blanks the whole frame; the notices cover the word
    // "S E A R C H I N G" itself, so the sign is the frame's key bar gone from rows 22 and 23.
    static bool searching(const Frame& f) {
        return f.text(22, 1, 9) == std::string(9, ' ') && f.text(23, 1, 9) == std::string(9, ' ');
    }

    // What the text teletype wrote over a picture, in rows of 40.
    std::string graphics_screen() const {
        std::string text;
        for (std::uint8_t c : pc.shown().graphics_text)
            text += c == 0 ? ' ' : static_cast<char>(c);
        return text;
    }

    ScratchFolder folder;
    RecordingPc pc;
    std::array<Question, 61> questions{};
    int last_question = 60;
    std::string answers;
    std::string help_bytes =
        "  2 10  0  0  0  0  0  0  0  9 11  0  0  0  0  0  0  0\r\n"
        " HELP PAGE ZERO\r\n"
        " first page\r\n"
        "\r\n"
        "\r\n"
        "\r\n"
        "\r\n"
        "\r\n"
        " end of page zero\r\n"
        " HELP PAGE ONE\r\n"
        " the keys\r\n";
};

}  // namespace explain_test

}  // namespace zol::explain
