// make_bank on a generated set of sixty small question sources: the exact bytes of what it
// writes, and every kind of source fault it must refuse.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "make_bank_runner.h"
#include "tests/common/scratch_folder.h"

namespace zol {

namespace fs = std::filesystem;
using make_bank_test::read_bytes;
using make_bank_test::run_make_bank;
using make_bank_test::RunResult;
using make_bank_test::write_bytes;

namespace {

// Ten numbers, each right-aligned in three columns, make a 30-character line without a line feed.
// A text count of 2 and a question number of 16, for example, come out as "  2" and " 16".
std::string header_line(int text, int solution, int hint, int correct, int number, int key_row,
                        int key_column, int graph, int topic, int letter_set) {
    char line[64];
    std::snprintf(line, sizeof line, "%3d%3d%3d%3d%3d%3d%3d%3d%3d%3d", text, solution, hint,
                  correct, number, key_row, key_column, graph, topic, letter_set);
    return line;
}

// Question n gets 1 + n % 3 text lines, so the record lengths of a bank run 4, 5, 6 in turn;
// its key is (n - 1) % 5 + 1 and its topic (n - 1) % 6 + 1.
std::string generated_source(int n, int extra_text_lines = 0, int extra_solution_lines = 0) {
    // The text count includes the line of choices, so question 16 has 1 + 16 % 3 = 2 text lines:
    // one of wording and one of choices. The extra lines lengthen a record and raise the header's
    // counts with it, so the source stays valid.
    const int text = 1 + n % 3 + extra_text_lines;
    const int solution = 1 + extra_solution_lines;
    // The key row counts text lines from 0, so text - 1 is the line of choices, and column 3 is
    // where its first letter stands. Even questions take letter set 1.
    std::string s = header_line(text, solution, 1, (n - 1) % 5 + 1, n, text - 1, 3, 0,
                                (n - 1) % 6 + 1, n % 2 == 0 ? 1 : 0) +
                    "\n";
    // Starting at 1 leaves the last of the counted text lines for the choices.
    for (int i = 1; i < text; ++i) {
        s += "Question " + std::to_string(n) + ", line " + std::to_string(i) + "\n";
    }
    // Even questions offer F to K without I, odd ones A to E, matching the letter set in the
    // header.
    s += n % 2 == 0 ? "   F  1    G  2    H  3    J  4    K  5\n"
                    : "   A  1    B  2    C  3    D  4    E  5\n";
    s += "Solution of question " + std::to_string(n) + ".\n";
    for (int i = 1; i < solution; ++i) {
        s += "Step " + std::to_string(i) + ".\n";
    }
    s += "Hint for question " + std::to_string(n) + ".\n";
    return s;
}

// Puts a CR before each LF and leaves the rest alone. It expects text with bare LFs; a CR already
// there would be doubled.
std::string to_dos(const std::string& unix_text) {
    std::string dos;
    for (char c : unix_text) {
        if (c == '\n') {
            dos += '\r';
        }
        dos += c;
    }
    return dos;
}

// Gives each test its own folder with sixty valid sources, so that a test changes only the sources
// it is about and a refusal can be traced to that change.
class MakeBank : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The names of a parameterized test contain slashes, so its folder is a nested one;
        // creating the whole path copes with that.
        root_ =
            make_bank_test::fresh_folder(std::string(info->test_suite_name()) + "." + info->name());
        questions_ = root_ / "questions";
        out_ = root_ / "out";
        fs::create_directories(questions_);
        fs::create_directories(out_);
        for (int n = 1; n <= 60; ++n) {
            set_source(n, generated_source(n));
        }
    }

    fs::path source_path(int n) const {
        char name[16];
        // Two digits with a leading zero, so question 5 is q05.txt, the name the error messages
        // are matched against.
        std::snprintf(name, sizeof name, "q%02d.txt", n);
        return questions_ / name;
    }
    void set_source(int n, const std::string& text) { write_bytes(source_path(n), text); }
    std::string source(int n) const { return read_bytes(source_path(n)); }

    // The error output goes beside the out folder, not into it, or out_is_empty would fail after
    // every run.
    RunResult run() { return run_make_bank(questions_, out_, root_ / "stderr.txt"); }

    bool out_is_empty() const { return fs::is_empty(out_); }

    fs::path root_, questions_, out_;
};

TEST_F(MakeBank, WritesTheFourBanksAndTheAnalysisTable) {
    const RunResult result = run();
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    for (const char* name :
         {"zolm05.dat", "zolm06.dat", "zolm07.dat", "zolm08.dat", "zm_zol.dat"}) {
        EXPECT_TRUE(fs::exists(out_ / name)) << name;
    }
}

TEST_F(MakeBank, SecondBankHoldsQuestions16To30WithTheirLengthsAndCrLf) {
    ASSERT_EQ(run().status, 0);
    const std::string bank = read_bytes(out_ / "zolm06.dat");

    // Questions 16, 17 and 18 have 2, 3 and 1 text lines: records of 5, 6 and 4 lines.
    const std::string opening =
        "     5  6  4  5  6  4  5  6  4  5  6  4  5  6  4\r\n"
        "ZOL MATH question bank 2: questions 16 to 30\r\n"
        "  2  1  1  1 16  1  3  0  4  1\r\n"
        "Question 16, line 1\r\n"
        "   F  1    G  2    H  3    J  4    K  5\r\n"
        "Solution of question 16.\r\n"
        "Hint for question 16.\r\n"
        "  3  1  1  2 17  2  3  0  5  0\r\n";
    EXPECT_EQ(bank.substr(0, opening.size()), opening);

    // Keeps only the two lines of bank header, cutting at question 16's record header. The records
    // are then built from the sources, which shows that the tool copies them unchanged apart from
    // the line ends.
    std::string expected = opening.substr(0, opening.find("  2  1  1  1 16"));
    for (int n = 16; n <= 30; ++n) {
        expected += to_dos(source(n));
    }
    EXPECT_EQ(bank, expected);
    // The hint's 21 characters and its CR LF make 23 bytes, so nothing follows the last record.
    EXPECT_EQ(bank.substr(bank.size() - 23), "Hint for question 30.\r\n");
}

TEST_F(MakeBank, EveryBankLineEndsInCrLfAndBankNumbersFollowTheFiles) {
    ASSERT_EQ(run().status, 0);
    const char* names[] = {"zolm05.dat", "zolm06.dat", "zolm07.dat", "zolm08.dat"};
    const char* second_lines[] = {
        "ZOL MATH question bank 1: questions 1 to 15",
        "ZOL MATH question bank 2: questions 16 to 30",
        "ZOL MATH question bank 3: questions 31 to 45",
        "ZOL MATH question bank 4: questions 46 to 60",
    };
    for (int bank = 0; bank < 4; ++bank) {
        const std::string bytes = read_bytes(out_ / names[bank]);
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << names[bank];
        int lines = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n') {
                ++lines;
                // A bare LF fails here with its offset; the test for i > 0 keeps the look back
                // inside the string.
                EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << names[bank] << " byte " << i;
            }
        }
        // Two lines of bank header, then fifteen records of 4, 5 and 6 lines: 75 in all.
        EXPECT_EQ(lines, 2 + 75) << names[bank];
        // The second line starts just past the first CR LF and runs up to the next one.
        const std::size_t second = bytes.find("\r\n") + 2;
        EXPECT_EQ(bytes.substr(second, bytes.find("\r\n", second) - second), second_lines[bank]);
    }
    // Bank 1 starts with question 1, whose record is 5 lines (1 % 3 = 1 gives 2 text lines).
    EXPECT_EQ(read_bytes(out_ / "zolm05.dat").substr(0, 48),
              "     5  6  4  5  6  4  5  6  4  5  6  4  5  6  4");
}

TEST_F(MakeBank, AnalysisTableHoldsKeysThenTopicsOnOneLine) {
    // Change one key and one topic so that the table visibly follows the sources.
    set_source(60, header_line(1, 1, 1, 2, 60, 0, 3, 0, 3, 1) +
                       "\n   F  1    G  2    H  3    J  4    K  5\nSolution.\nHint.\n");
    ASSERT_EQ(run().status, 0);
    std::string keys, topics;
    // Keys repeat every 5 questions and topics every 6, so 12 and 10 repeats give 60 digits each.
    for (int i = 0; i < 12; ++i) {
        keys += "12345";
    }
    for (int i = 0; i < 10; ++i) {
        topics += "123456";
    }
    // Question 60 is the last digit of either run, so only the two final digits change.
    keys.back() = '2';
    topics.back() = '3';
    EXPECT_EQ(read_bytes(out_ / "zm_zol.dat"), "ZOL MATH TEST #1\r\n" + keys + topics + "\r\n");
}

// The title beside the questions names the form; one that would spill into the table's digits
// (over 22 characters) or takes two lines is refused, and nothing is written.
TEST_F(MakeBank, TheTableTitleComesFromTitleTxt) {
    write_file((questions_ / "title.txt").string(), "ZOL MATH TEST #2\n");
    ASSERT_EQ(run().status, 0);
    EXPECT_TRUE(read_bytes(out_ / "zm_zol.dat").starts_with("ZOL MATH TEST #2\r\n"));
    // The first title has 24 characters, the second takes two lines and the third is empty.
    for (const char* bad : {"ZOL MATH PRACTICE TEST 2\n", "ZOL MATH\nTEST #2\n", "\n"}) {
        // The table from the run before has to go first, or its presence would look like output of
        // the refused run.
        fs::remove(out_ / "zm_zol.dat");
        write_file((questions_ / "title.txt").string(), bad);
        const RunResult result = run();
        EXPECT_EQ(result.status, 1) << bad;
        EXPECT_NE(result.errors.find("title.txt"), std::string::npos) << result.errors;
        EXPECT_FALSE(fs::exists(out_ / "zm_zol.dat"));
    }
}

TEST_F(MakeBank, AcceptsLinesOfExactly73Characters) {
    std::string text = generated_source(9);
    const std::string line(73, 'x');
    // "Solution of question 9." is 23 characters long, so the whole line is replaced and the
    // record keeps its line count.
    text.replace(text.find("Solution of question 9."), 23, line);
    set_source(9, text);
    ASSERT_EQ(run().status, 0);
    EXPECT_NE(read_bytes(out_ / "zolm05.dat").find(line + "\r\n"), std::string::npos);
}

TEST_F(MakeBank, AcceptsAFinalLineWithoutLineFeed) {
    std::string text = generated_source(4);
    // Drops only the closing LF; the bank must still end that line in CR LF.
    text.pop_back();
    set_source(4, text);
    ASSERT_EQ(run().status, 0);
    EXPECT_NE(read_bytes(out_ / "zolm05.dat").find("Hint for question 4.\r\n"), std::string::npos);
}

TEST_F(MakeBank, AcceptsABankOfExactly324Lines) {
    // Bank 3's records are 75 lines in all; 14 x (12 + 5) + 9 = 247 extra text and solution
    // lines, each record within the programs' limits, bring the file to 2 + 75 + 247 = 324
    // lines, the most the loader reads.
    for (int n = 31; n <= 44; ++n) {
        // Each of these fourteen sources grows by 17 lines, 238 in all, and question 45 adds the
        // last 9.
        set_source(n, generated_source(n, 12, 5));
    }
    set_source(45, generated_source(45, 9));
    const RunResult result = run();
    ASSERT_EQ(result.status, 0) << result.errors;
    const std::string bytes = read_bytes(out_ / "zolm07.dat");
    int lines = 0;
    for (char c : bytes) {
        lines += c == '\n' ? 1 : 0;
    }
    EXPECT_EQ(lines, 324);
}

// One spoilt source and the message it must cause. The content is not used when the source is
// removed, and the message may be just the opening part of what the tool prints.
struct RefusalCase {
    const char* label;
    int question;         // the source that is spoilt
    bool remove;          // the source is deleted instead of rewritten
    std::string content;  // its new content
    const char* message;  // must appear in the error output
};

// GoogleTest finds this by its name and argument type; without it a failing case would be shown as
// raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.label;
}

// Swaps the first line and keeps the generated body. The cut starts at the LF, so the header is
// passed without one. Its counts should match the body unless a count is the fault under test, or
// a different fault may be reported.
std::string with_header(int n, const std::string& header) {
    std::string text = generated_source(n);
    return header + text.substr(text.find('\n'));
}

// Changes the first match only. Text that is not in the source makes replace throw
// std::out_of_range, so a case cannot quietly run with an unspoilt source.
std::string replaced(int n, const std::string& what, const std::string& by) {
    std::string text = generated_source(n);
    return text.replace(text.find(what), what.size(), by);
}

// Takes the sixty valid sources from MakeBank and the one fault from the parameter.
class MakeBankRefuses : public MakeBank, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(MakeBankRefuses, NamesFileAndLineAndWritesNothing) {
    const RefusalCase& c = GetParam();
    if (c.remove) {
        fs::remove(source_path(c.question));
    } else {
        set_source(c.question, c.content);
    }
    const RunResult result = run();
    EXPECT_EQ(result.status, 1);
    // A search, not a comparison, so the tool may print more around the expected message.
    EXPECT_NE(result.errors.find(c.message), std::string::npos)
        << "expected \"" << c.message << "\" in:\n"
        << result.errors;
    // One bad source holds back all the output, the banks of the other questions included.
    EXPECT_TRUE(out_is_empty());
}

// Line numbers below follow the generated sources: question n has 1 + n % 3 text lines
// after its header, then one solution line and one hint line.
INSTANTIATE_TEST_SUITE_P(
    EachFault, MakeBankRefuses,
    ::testing::Values(
        RefusalCase{"MissingFile", 37, true, "", "q37.txt: cannot open"},
        RefusalCase{"ExtraLine", 5, false, generated_source(5) + "One line too many.\n",
                    "q05.txt:7: the file has 7 lines, the header asks for 6"},
        RefusalCase{"MissingHint", 5, false, replaced(5, "Hint for question 5.\n", ""),
                    "q05.txt:5: the file has 5 lines, the header asks for 6"},
        RefusalCase{"TrailingBlankLine", 5, false, generated_source(5) + "\n",
                    "q05.txt:7: the file has 7 lines"},
        RefusalCase{"WrongQuestionNumber", 12, false,
                    with_header(12, header_line(1, 1, 1, 2, 21, 0, 3, 0, 6, 1)),
                    "q12.txt:1: question_number is 21, the file is question 12"},
        RefusalCase{"OddQuestionWithFToK", 13, false,
                    with_header(13, header_line(2, 1, 1, 3, 13, 1, 3, 0, 1, 1)),
                    "q13.txt:1: letter_set is 1, an odd question needs 0"},
        RefusalCase{"EvenQuestionWithAToE", 14, false,
                    with_header(14, header_line(3, 1, 1, 4, 14, 2, 3, 0, 2, 0)),
                    "q14.txt:1: letter_set is 0, an even question needs 1"},
        RefusalCase{"LineOf74", 20, false,
                    replaced(20, "Question 20, line 1", std::string(74, 'y')),
                    "q20.txt:2: line is 74 characters, over 73"},
        RefusalCase{"Tab", 21, false, replaced(21, "Solution of", "Solution\tof"),
                    "q21.txt:3: character 9 at column 8"},
        RefusalCase{"CodePage437Byte", 22, false, replaced(22, "Hint", "\xe3Hint"),
                    "q22.txt:5: character 227 at column 0 is outside printable ASCII"},
        RefusalCase{"Delete", 23, false, replaced(23, "Hint", "\x7fHint"),
                    "q23.txt:6: character 127 at column 0 is outside printable ASCII"},
        RefusalCase{"DosLineEnds", 24, false, to_dos(generated_source(24)),
                    "q24.txt:1: holds a CR"},
        RefusalCase{"HeaderNotInColumns", 25, false, with_header(25, "2 1 1 5 25 1 3 0 1 0"),
                    "q25.txt:1: record header is not ten right-aligned"},
        RefusalCase{"HeaderLeadingZero", 26, false,
                    with_header(26, " 02" + header_line(2, 1, 1, 1, 26, 1, 3, 0, 2, 1).substr(3)),
                    "q26.txt:1: record header is not ten right-aligned"},
        RefusalCase{"HeaderTooShort", 25, false,
                    with_header(25, header_line(2, 1, 1, 5, 25, 1, 3, 0, 1, 0).substr(0, 27)),
                    "q25.txt:1: record header is not ten right-aligned"},
        RefusalCase{"KeyAboveFive", 27, false,
                    with_header(27, header_line(1, 1, 1, 6, 27, 0, 3, 0, 3, 0)),
                    "q27.txt:1: correct_answer is 6, not 1 to 5"},
        RefusalCase{"KeyZero", 29, false,
                    with_header(29, header_line(3, 1, 1, 0, 29, 2, 3, 0, 5, 0)),
                    "q29.txt:1: correct_answer is 0, not 1 to 5"},
        // The same limits check_content holds the shipped banks to.
        RefusalCase{"FiveHintLines", 30, false,
                    with_header(30, header_line(1, 1, 5, 1, 30, 0, 3, 0, 1, 1)),
                    "q30.txt:1: hint_lines is 5, not 1 to 4"},
        RefusalCase{"GraphWithoutPicture", 32, false,
                    with_header(32, header_line(3, 1, 1, 2, 32, 2, 3, 11, 2, 1)),
                    "q32.txt:1: graph_number is 11, not 0, 1 to 10 or 21 to 24"},
        RefusalCase{"TopicSeven", 28, false,
                    with_header(28, header_line(2, 1, 1, 3, 28, 1, 3, 0, 7, 1)),
                    "q28.txt:1: topic_number is 7, not 1 to 6"}),
    [](const ::testing::TestParamInfo<RefusalCase>& param_info) { return param_info.param.label; });

TEST_F(MakeBank, RefusesABankOf325LinesAndNamesItsSources) {
    // One line more than the 324 that the loader reads.
    for (int n = 31; n <= 44; ++n) {
        set_source(n, generated_source(n, 12, 5));
    }
    // 2 + 75 + 238 + 10 = 325 lines. Every record here is valid by itself, so the message names
    // the range of sources and not a single file.
    set_source(45, generated_source(45, 10));
    const RunResult result = run();
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("q31.txt to q45.txt: zolm07.dat would be 325 lines, over 324"),
              std::string::npos)
        << result.errors;
    EXPECT_TRUE(out_is_empty());
}

TEST_F(MakeBank, RefusalLeavesEarlierOutputUntouched) {
    ASSERT_EQ(run().status, 0);
    const std::string before = read_bytes(out_ / "zolm08.dat");
    // Question 60 belongs to the fourth bank, so the file compared is the very one that the failed
    // run would have replaced.
    fs::remove(source_path(60));
    EXPECT_EQ(run().status, 1);
    EXPECT_EQ(read_bytes(out_ / "zolm08.dat"), before);
}

TEST_F(MakeBank, WrongArgumentCountIsAUsageError) {
    // Passes the questions folder without an output folder. The command is built by hand because
    // run_make_bank always gives both.
    const std::string command = std::string("'") + ZOL_MAKE_BANK + "' '" + questions_.string() +
                                "' 2> '" + (root_ / "stderr.txt").string() + "'";
    const int raw = std::system(command.c_str());
    // The exit status has a meaning only after a normal exit, so this stops the test before it is
    // read.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_NE(WEXITSTATUS(raw), 0);
    EXPECT_NE(read_bytes(root_ / "stderr.txt").find("usage: make_bank"), std::string::npos);
    EXPECT_TRUE(out_is_empty());
}

}  // namespace

}  // namespace zol
