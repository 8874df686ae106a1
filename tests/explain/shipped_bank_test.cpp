// The review over the shipped bank files, help file and pictures: every question comes up in
// order with its correct letter marked where its header says, every solution fits its window,
// every figure opens, and the answer key of the analysis table agrees with the banks.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/question_tables.h"
#include "shared/figure.h"
#include "shared/score_io.h"
#include "tests/explain/explain_fixture.h"

namespace zol::explain {

namespace explain_test {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that carriage returns arrive unchanged for dos_lines to drop. A file that
// cannot be opened comes back as an empty string, not as an error.
std::string shipped(const std::string& name) {
    std::ifstream in(fs::path(ZOL_DATA_DIR) / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Splits at line feeds and drops each carriage return. A last line without a line feed is kept,
// but a final line feed adds no empty line, so "a\r\nb" and "a\r\nb\r\n" both give two lines.
std::vector<std::string> dos_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : bytes) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// Works on copies of the shipped files under relative names, and reads the record headers itself
// so that the tests can compare the program's screens with them.
class ShippedBank : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name :
             {"zolm05.dat", "zolm06.dat", "zolm07.dat", "zolm08.dat", "zm_zol.dat", "zol_mx.hlp"})
            fs::copy_file(fs::path(ZOL_DATA_DIR) / name, name);
        // A picture absent from the data folder is not copied, and the review test then expects no
        // figure for it.
        for (int g = 1; g <= 24; ++g) {
            const char* name = graph_file_name(GraphProgram::explanation, g);
            if (fs::exists(fs::path(ZOL_DATA_DIR) / name))
                fs::copy_file(fs::path(ZOL_DATA_DIR) / name, name);
        }
        // The headers of the 60 records, in question order, as the banks hold them.
        for (int file = 1; file <= 4; ++file) {
            const std::vector<std::string> lines = dos_lines(shipped(bank_file_names[file]));
            int start = 3;
            for (int j = 0; j < 15 && start != 0; ++j) {
                headers.push_back(
                    read_record_header(lines.at(static_cast<std::size_t>(start - 1)).c_str()));
                const int length = field_at(lines[0].c_str(), 3 + 3 * j);
                start = length != 0 ? start + length : 0;
            }
        }
        const std::vector<std::string> table = dos_lines(shipped("zm_zol.dat"));
        answer_key = table.at(1).substr(0, 60);
    }

    // Takes one digit for each question and needs at least 60 of them; '3' is stored as the number
    // 3.
    void write_scores(const std::string& answers) {
        ScoreRecord r = fresh_scores("Sam Okafor\n");
        r.mode_status = 4;
        for (int i = 0; i < 60; ++i)
            r.answers[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(answers[i] - '0');
        write_file(score_file_name, score_file_bytes(r));
    }

    void press(std::uint16_t k) {
        pc.type(k);
        pc.pause(0);
    }

    // Gives 0 for a screen that is not a question, so a misplaced frame fails the comparison with
    // q, which starts at 1.
    static int question_on(const Frame& f) {
        return f.text(1, 2, 10) == "QUESTION: " ? std::stoi(f.text(1, 12, 4)) : 0;
    }

    ScratchFolder folder;
    RecordingPc pc;
    std::vector<RecordHeader> headers;
    std::string answer_key;
};

TEST_F(ShippedBank, HoldsSixtyQuestionsInOrder) {
    ASSERT_EQ(headers.size(), 60u);
    for (int q = 1; q <= 60; ++q)
        EXPECT_EQ(headers[static_cast<std::size_t>(q - 1)].question_number, q);
    // substr shortens silently when the table line is too short, so the length has to be checked
    // here.
    ASSERT_EQ(answer_key.size(), 60u);
}

TEST_F(ShippedBank, ReviewsEveryQuestionWithItsSolutionAndFigure) {
    ASSERT_EQ(headers.size(), 60u);
    write_scores(std::string(60, '0'));
    press(key::space);
    press(key::f1);
    press(key::f1);
    // One entry more than there are questions, so that q can be the index directly.
    std::vector<bool> has_picture(61, false);
    for (int q = 1; q <= 60; ++q) {
        const RecordHeader& h = headers[static_cast<std::size_t>(q - 1)];
        const char* name = graph_file_name(GraphProgram::explanation, h.graph_number);
        // Has to be known before the run, because all keys are queued ahead. The same flags later
        // decide how many frames to step over.
        has_picture[static_cast<std::size_t>(q)] =
            h.graph_number >= 1 && name != nullptr && fs::exists(name);
        // The first F5 opens the solution and the second returns to the question.
        press(key::f5);
        press(key::f5);
        if (has_picture[static_cast<std::size_t>(q)]) {
            press(key::f9);
            press(key::space);
        }
        press(key::space);
    }
    // The first Esc leaves the notice after question 60, the second the option selection.
    press(key::escape);
    press(key::escape);
    ASSERT_EQ(run_program(pc, question_windows, explain_main), -99);

    // Frames 3 onward: for each question its screen, the solution, the screen again, the
    // picture and the screen once more when there is one; then the notice.
    std::size_t i = 3;
    for (int q = 1; q <= 60; ++q) {
        SCOPED_TRACE("question " + std::to_string(q));
        const RecordHeader& h = headers[static_cast<std::size_t>(q - 1)];
        ASSERT_LT(i + 2, pc.frames.size());
        const Frame& screen = pc.frames[i];
        EXPECT_EQ(question_on(screen), q);
        const char* letter = choice_letter(h.correct_answer, h.letter_set);
        // The header counts from the window's origin at row 5, column 2: key row 3 and key column
        // 4 mean screen row 8, column 6.
        EXPECT_EQ(screen.text(5 + h.key_row, 2 + h.key_column, 2), letter);
        EXPECT_EQ(screen.attribute(5 + h.key_row, 2 + h.key_column), 0x70);
        EXPECT_EQ(screen.text(19, 24, 8), " skipped");
        const Frame& solution = pc.frames[i + 1];
        // The title sits higher the longer the solution is: 10 lines put it on row 9.
        EXPECT_EQ(solution.text(19 - h.solution_lines, 34, 10), " SOLUTION ");
        EXPECT_EQ(pc.frames[i + 2].characters, screen.characters);
        i += 3;
        if (has_picture[static_cast<std::size_t>(q)]) {
            EXPECT_EQ(pc.frames[i].mode, 4);
            // The text before the number is 12 characters long, so question 7 compares 13
            // characters and question 12 compares 14.
            EXPECT_EQ(pc.frames[i].graphics_row(1).substr(0, 13 + (q >= 10)),
                      "  QUESTION #" + std::to_string(q));
            EXPECT_EQ(pc.frames[i + 1].characters, screen.characters);
            i += 2;
        }
    }
    ASSERT_LT(i, pc.frames.size());
    EXPECT_TRUE(pc.frames[i].shows("LAST QUESTION"));
}

TEST_F(ShippedBank, TheAnswerKeyLeavesNothingIncorrect) {
    // With every answer right, a search for incorrect ones runs through the whole bank. A single
    // disagreement between table and bank would stop it at that question instead.
    write_scores(answer_key);
    press(key::space);
    press(key::f5);
    press(key::f1);
    press(key::escape);
    ASSERT_EQ(run_program(pc, question_windows, explain_main), -99);
    // Help, the two option steps, then the options again with the note.
    ASSERT_EQ(pc.frames.size(), 4u);
    EXPECT_TRUE(pc.frames[3].shows("NO MATCHES FOUND"));
}

}  // namespace
}  // namespace explain_test

}  // namespace zol::explain
