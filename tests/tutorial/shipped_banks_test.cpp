// Every shipped question on its tutorial screen: it fits its windows, its record sits where its
// number says, its key marks the correct letter, and its figure can be shown.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/question_bank.h"
#include "tests/tutorial/tutorial_fixture.h"

namespace zol::tutorial {

namespace tutorial_test {
namespace {

namespace fs = std::filesystem;

// The lines of a shipped bank file, counted from 1, without their line ends.
std::vector<std::string> bank_lines(const std::string& name) {
    std::ifstream in(fs::path(ZOL_DATA_DIR) / name, std::ios::binary);
    std::vector<std::string> lines{""};
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The header line of question n, found through the bank header as the loader finds it.
std::string header_of(int n) {
    const std::vector<std::string> lines = bank_lines(bank_file_names[bank_file_of(n)]);
    int start = 3;
    for (int j = 0; j < record_of(n); ++j)
        start += field_at(lines.size() > 1 ? lines[1].c_str() : "", 3 + 3 * j);
    return start < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(start)] : "";
}

class ShippedQuestions : public TutorialRunTest {
  protected:
    void SetUp() override {
        for (const auto& entry : fs::directory_iterator(ZOL_DATA_DIR)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("zolm") || name == "zol_mt.hlp")
                fs::copy_file(entry.path(), name, fs::copy_options::overwrite_existing);
        }
    }
};

TEST_F(ShippedQuestions, EachOneRunsItsScreenAndMarksItsCorrectLetter) {
    for (int n = 1; n <= 60; ++n) {
        SCOPED_TRACE("question " + std::to_string(n));
        const RecordHeader h = read_record_header(header_of(n).c_str());
        ASSERT_EQ(h.question_number, n);
        ASSERT_GE(h.correct_answer, 1);
        ASSERT_LE(h.correct_answer, 5);
        // F5 hides the solution, which may cover the choices
        Keys keys = {key::f2, key::f2, key::enter, key::f5};
        if ((h.graph_number >= 1 && h.graph_number <= 10) ||
            (h.graph_number >= 21 && h.graph_number <= 24))
            keys = keys + Keys{key::f9, key::space};
        ASSERT_EQ(run_keys(score_bytes(answered(n - 1)), keys), -99) << pc.screen_text();
        char number[8];
        std::snprintf(number, sizeof number, " %02d ", n);
        EXPECT_EQ(text_at(1, 12, 4), number);
        const char letter = (h.letter_set == 1 ? "FGHJK" : "ABCDE")[h.correct_answer - 1];
        const int row = text_row + h.key_row;
        const int column = 2 + h.key_column;
        EXPECT_EQ(pc.character(row, column), letter) << pc.screen_text();
        EXPECT_EQ(pc.attribute(row, column), 0x70);
        EXPECT_EQ(answers_in_file()[static_cast<std::size_t>(n - 1)], '1');
    }
}

TEST_F(ShippedQuestions, AWholeRunSeesSixtyQuestionsAndCompletesTheTutorial) {
    // Enter chooses and the space bar goes on: one pair per question
    Keys keys;
    for (int n = 1; n <= 60; ++n)
        keys = keys + Keys{key::enter, key::space};
    ASSERT_EQ(run_keys(score_bytes(answered(0), 0), keys), -99);
    ASSERT_EQ(text_at(21, 28, 16), " LAST QUESTION  ") << pc.screen_text();
    int seen = 0;
    for (int t = 1; t <= 6; ++t)
        seen += std::stoi(text_at(14 + t, 40, 2));
    EXPECT_EQ(seen, 60);
    EXPECT_EQ(answers_in_file(), answered(60, '1'));
    EXPECT_EQ(score_file().substr(25, 3), "8\r\n");
}

}  // namespace
}  // namespace tutorial_test

}  // namespace zol::tutorial
