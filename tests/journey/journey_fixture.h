// The installed suite, started through the launcher in a real terminal: the fixture installs the
// build into a scratch prefix, gives the student a folder and a printer file of their own, and
// offers the steps a student takes, each of which waits for its screen and checks it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/question_bank.h"
#include "tests/common/scratch_folder.h"
#include "tests/journey/terminal_session.h"

namespace zol {

struct Question {
    RecordHeader header;
    std::vector<std::string> text;  // without line ends
    std::vector<std::string> solution;
    std::vector<std::string> hint;
};

// Index 1 to 60; the analysis table's keys and topics come from the same questions.
using QuestionSet = std::array<Question, 61>;

// The bytes of a score file with a name and every field given.
std::string score_bytes(const std::string& name, int time_left, int mode_status,
                        const std::string& answers);

// The topic names as the question screens show them, by topic number.
extern const char* const topic_names[7];

// "nn" as the question screens show a number.
std::string two_digits(int n);

class Journey : public ::testing::Test {
  protected:
    void SetUp() override;

    // Starts `zolmath` in its own tmux; `graphics` is what ZOL_GRAPHICS says, and `wrapper`
    // (luit and a locale, say) comes before the launcher's command.
    void start(const std::string& graphics = "none", const std::string& wrapper = "");
    TerminalSession& terminal() { return *terminal_; }
    const TerminalScreen& screen() const { return terminal_->last(); }

    // The question's choice letter for an answer code 1 to 5, and the key that types it.
    char letter(int question, int code) const;
    std::string key(int question, int code) const;
    int correct(int question) const { return questions_[question].header.correct_answer; }
    int wrong(int question) const { return correct(question) % 5 + 1; }
    const Question& question(int n) const { return questions_[n]; }

    void write_score_file(const std::string& bytes) const;
    std::string score_file() const;
    std::string printed() const;
    // What the launcher ended with, once it has ended ("" before).
    std::string launcher_status() const;

    // Steps. Each waits until its screen stands complete, checks it and leaves it on screen.
    void see(int r, int c, const std::string& text, int attribute);
    void see_anywhere(const std::string& text);
    // The name entry as a new student meets it (no score file yet): the name field at once.
    void first_use(const std::string& name);
    // The name entry from the menu: the clear question, Yes, then the name.
    void setup_run(const std::string& name);
    void title_screen();
    // The menu for a mode status: its text, the student's name and the brackets of the offered
    // entries ("abdf" and so on), the bar on the first of them.
    void menu(int mode_status, const std::string& name);
    // A help page in window 4 (its top left corner), passed with the space bar.
    void help_page(int top, int left);
    void test_question(int n);
    // The X mark in an answer row: Test Mode positions 0 (SKIP) to 5, Tutorial 0 to 4.
    int mark_position(int screen_row) const;

    ScratchFolder folder_;
    std::filesystem::path prefix_;
    std::filesystem::path home_;
    std::filesystem::path printer_;
    std::filesystem::path status_;
    QuestionSet questions_;
    std::string graphics_;
    std::unique_ptr<TerminalSession> terminal_;
};

}  // namespace zol
