// The program as a whole: start-up, the fatal failures with their labels, and a run that leaves
// every file as it found it.

#include <filesystem>
#include <functional>
#include <map>

#include "tests/common/param_name.h"
#include "tests/explain/explain_fixture.h"

namespace zol::explain {

namespace explain_test {
namespace {

class Program : public ExplainTest {};

class TextModes : public Program, public ::testing::WithParamInterface<int> {};

TEST_P(TextModes, StartsWithHelpPageZeroOverTheFrame) {
    pc.mode = GetParam();
    press({key::space, key::escape});
    EXPECT_EQ(run(), -99);
    ASSERT_EQ(walk_seen(), "help0 modes");
    const Frame& help = frame(0);
    EXPECT_EQ(help.text(0, 23, 31), " ZOL MATH - [Explanation Mode] ");
    EXPECT_EQ(help.text(2, 5, 15), " HELP PAGE ZERO");
    EXPECT_EQ(help.text(9, 5, 17), " end of page zero");
    EXPECT_FALSE(help.shows("HELP PAGE ONE"));
    const Frame& options = frame(1);
    EXPECT_EQ(options.text(7, 29, 18), " OPTION SELECTION ");
    EXPECT_EQ(options.text(12, 15, 36), "   <F3> to Examine CORRECT Answers  ");
    EXPECT_EQ(options.text(15, 15, 36), "   <F5> to Examine INCORRECT Answers");
    EXPECT_EQ(options.text(22, 15, 27), "                 <ESC> EXIT");
    // The frame's key bar shows beside the option window.
    EXPECT_EQ(options.text(22, 1, 13), " <SPACE BAR> ");
}

INSTANTIATE_TEST_SUITE_P(, TextModes, ::testing::Values(3, 7), PrintedName{});

TEST_F(Program, TheStartOptionsComeAfterTheMode) {
    press({key::space, key::f3, key::escape});
    EXPECT_EQ(run(), -99);
    ASSERT_EQ(walk_seen(), "help0 modes starts");
    const Frame& f = frame(2);
    EXPECT_EQ(f.text(9, 15, 29), "   <F1>  Start from beginning");
    EXPECT_EQ(f.text(12, 15, 29), "   <F3>  Start at Question 16");
    EXPECT_EQ(f.text(15, 15, 29), "   <F5>  Start at Question 31");
    EXPECT_EQ(f.text(18, 15, 29), "   <F7>  Start at Question 46");
    EXPECT_EQ(f.text(22, 15, 27), "                 <ESC> EXIT");
    EXPECT_FALSE(f.shows("Examine"));
}

// Every failure ends the program with status 99 and its message and label.
struct FailureCase {
    const char* name;
    std::function<void()> spoil;  // run on the files once they are written
    std::vector<std::uint16_t> keys;
    const char* error_line;
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class Failures : public Program, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(Failures, EndTheProgramWithTheirLabel) {
    const FailureCase& c = GetParam();
    for (std::uint16_t k : c.keys)
        press(k);
    write_files();
    c.spoil();
    const int status = run_program(pc, question_windows, explain_main);
    EXPECT_EQ(status, 99);
    EXPECT_NE(pc.screen_text().find(c.error_line), std::string::npos) << pc.screen_text();
}

void remove_file(const char* name) {
    std::filesystem::remove(name);
}

INSTANTIATE_TEST_SUITE_P(
    , Failures,
    ::testing::Values(FailureCase{"NoHelpFile",
                                  [] { remove_file("zol_mx.hlp"); },
                                  {},
                                  "ERROR : can't open file HELP_FILE"},
                      FailureCase{"NoScoreFile",
                                  [] { remove_file(score_file_name); },
                                  {},
                                  "ERROR : can't open file READ_SCORES"},
                      FailureCase{"EmptyScoreFile",
                                  [] { write_file(score_file_name, ""); },
                                  {},
                                  "ERROR : I/O error READ_SCORES"},
                      FailureCase{"NoChosenBankFile",
                                  [] { remove_file("zolm07.dat"); },
                                  {key::space, key::f1, key::f5},
                                  "ERROR : can't open file READ_FILE"},
                      // The previous file is loaded only when the walk crosses into it.
                      FailureCase{"NoPreviousBankFile",
                                  [] { remove_file("zolm05.dat"); },
                                  {key::space, key::f1, key::f3, key::f3},
                                  "ERROR : can't open file READ_FILE"}),
    CaseName());

TEST_F(Program, AVideoModeOtherThanTextEndsAtOnce) {
    pc.mode = 1;
    EXPECT_EQ(run(), 99);
    EXPECT_NE(pc.screen_text().find("ERROR : video must be in 80 column text mode MAIN"),
              std::string::npos);
}

// The records fixed by the question bank layout: a window for the text needs t + 5 <= 24, one
// for the solution 19 - n >= 0.
TEST_F(Program, AQuestionTooLongForTheScreenIsFatal) {
    questions[1].text_lines = 20;
    press({key::space, key::f1, key::f1});
    EXPECT_EQ(run(), 99);
    EXPECT_NE(pc.screen_text().find("ERROR : window won't fit MAKE_WINDOW"), std::string::npos);
}

TEST_F(Program, ASolutionTooLongForTheScreenIsFatalOnF5) {
    questions[1].solution_lines = 20;
    press({key::space, key::f1, key::f1, key::f5});
    EXPECT_EQ(run(), 99);
    EXPECT_NE(pc.screen_text().find("ERROR : range error MAKE_WINDOW"), std::string::npos);
}

// Graph 4 without its file, and graph 11, whose name matches no file at all.
class MissingPictures : public Program, public ::testing::WithParamInterface<int> {};

TEST_P(MissingPictures, AreFatalOnF9) {
    questions[1].graph = GetParam();
    press({key::space, key::f1, key::f1, key::f9});
    EXPECT_EQ(run(), 99);
    // The display is still in the picture mode when the error is written.
    EXPECT_EQ(pc.shown().mode, 4);
    EXPECT_NE(graphics_screen().find("ERROR : can't open file LOAD_GRAPH"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(, MissingPictures, ::testing::Values(4, 11), PrintedName{});

// A bank found by fuzzing: its first record puts the answer key far below the screen, so the
// text window's cursor leaves the page before the window library turns it down. The error
// lines are written from that cursor, and must stay on the page.
TEST_F(Program, AnAnswerKeyFarOffTheScreenEndsInItsErrorLine) {
    press({key::space, key::f3, key::f1});
    write_files();
    const unsigned char fuzzed_bank[] = {
        0x36, 0x0a, 0x33, 0x0d, 0x30, 0x36, 0x31, 0x35, 0x80, 0x2e, 0x30, 0xfe, 0x30, 0x30, 0x36,
        0x0a, 0x33, 0x0d, 0x30, 0x30, 0x30, 0x30, 0x80, 0x2e, 0x30, 0xfe, 0xff, 0xff, 0x30, 0x39,
        0x35, 0x35, 0x31, 0x36, 0x31, 0x35, 0x00, 0x30, 0x30, 0x30, 0x30, 0x80, 0x2e, 0x30, 0xfe,
        0xff, 0xff, 0x7f, 0x0d, 0x0a, 0x35, 0xff, 0xff, 0xff, 0x7f, 0x30, 0x30, 0x30, 0x30};
    write_file("zolm05.dat", std::string(std::begin(fuzzed_bank), std::end(fuzzed_bank)));
    EXPECT_EQ(run_program(pc, question_windows, explain_main), 99);
    const std::string screen = pc.screen_text();
    EXPECT_NE(screen.find("ERROR : range error WINDOW_XY"), std::string::npos) << screen;
    EXPECT_LT(pc.shown().cursor_row, 25);
    EXPECT_LT(pc.shown().cursor_column, 80);
}

TEST_F(Program, EscapeInTheStartOptionsEndsTheProgram) {
    press({key::space, key::f5, key::escape});
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(walk_seen(), "help0 modes starts");
}

std::map<std::string, std::string> folder_contents() {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        files[entry.path().filename().string()] = read_whole_file(entry.path().string());
    return files;
}

// The review only reads: after reviews in every mode, with solutions, help, a figure and the
// notices, every file in the folder is byte for byte what it was and none has been added.
TEST_F(Program, ARunWritesNoFile) {
    answers = correct_answers();
    answers[2] = '9';
    answers[40] = '0';
    answers[50] = '7';
    questions[3].graph = 2;
    write_files();
    write_file("zolm02.g2", std::string("\x10\x00\x55", 3));
    const auto before = folder_contents();
    press({key::space, key::f1, key::f1});
    press({key::space, key::space, key::f5, key::f9, key::space, key::f1, key::space});
    press({key::f3, key::f3, key::f3, key::space, key::escape});  // FIRST, then back out
    press({key::f3, key::f5});                                    // CORRECT from 31
    press({key::f3, key::f3, key::escape});
    // INCORRECT from 46, still going backward after the F3s: question 41 comes first.
    press({key::f5, key::f7, key::space, key::space, key::escape});
    press({key::f5, key::f1, key::space, key::space, key::space, key::escape});
    press(key::escape);
    EXPECT_EQ(run_program(pc, question_windows, explain_main), -99);
    EXPECT_EQ(walk_seen(),
              "help0 modes starts Q01 Q02 Q03 Q03 graph Q03 help1 Q03 Q02 Q01 FIRST Q01 modes "
              "starts Q31 Q30 Q29 modes starts Q41 Q51 LAST modes starts Q03 Q41 Q51 LAST modes");
    EXPECT_EQ(folder_contents(), before);
}

}  // namespace
}  // namespace explain_test

}  // namespace zol::explain
