/*
 * Installs the built suite into a scratch folder, starts it in a terminal and checks its screens
 * against the question banks that were installed with it. SetUp must succeed first, since it sets
 * the paths and reads the questions that later steps compare with. A test may then write a score
 * file, and start opens the terminal that the steps work on. Most steps wait for a screen, then
 * examine the copy the wait ended on, and some press the key that leads onward. A fatal failure
 * leaves only the helper it happens in, so callers wrap the steps in ASSERT_NO_FATAL_FAILURE.
 */
#include "tests/journey/journey_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace zol {

namespace fs = std::filesystem;

namespace {

// The order does not matter, because read_questions files each record under its own question
// number.
const char* const bank_files[] = {"zolm05.dat", "zolm06.dat", "zolm07.dat", "zolm08.dat"};

std::vector<std::string> file_lines(const fs::path& file) {
    std::vector<std::string> lines;
    std::istringstream in(read_whole_file(file.string()));
    for (std::string line; std::getline(in, line);) {
        // getline removes only the line feed, so the carriage return of a CR LF ending is dropped
        // here.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The questions of the four bank files as the programs find them: line 1 gives the records'
// lengths, the records follow from line 3.
QuestionSet read_questions(const fs::path& folder) {
    // A question that no file supplies keeps its initial entry, and the last loop of SetUp
    // compares the entry's number with its index.
    QuestionSet questions{};
    for (const char* name : bank_files) {
        const std::vector<std::string> lines = file_lines(folder / name);
        if (lines.empty())
            continue;
        std::size_t start = 2;
        for (int j = 0; j < 15 && start < lines.size(); ++j) {
            const RecordHeader h = read_record_header(lines[start].c_str());
            // Keeps the index below within the 61 entries; a number out of range ends the reading
            // of this file.
            if (h.question_number < 1 || h.question_number > 60)
                break;
            Question& q = questions[h.question_number];
            q.header = h;
            // Stops at the end of the file, so a header that promises more lines than there are
            // gives a shorter list.
            auto take = [&](std::vector<std::string>& into, std::size_t from, int count) {
                for (int k = 0; k < count && from + k < lines.size(); ++k)
                    into.push_back(lines[from + k]);
            };
            // A record is its header line, then text, solution and hint. With the header at index
            // 2, six text lines and four solution lines, the text is 3 to 8, the solution 9 to 12,
            // and the hint starts at 13.
            take(q.text, start + 1, h.text_lines);
            take(q.solution, start + 1 + h.text_lines, h.solution_lines);
            take(q.hint, start + 1 + h.text_lines + h.solution_lines, h.hint_lines);
            // The length of record j stands at offset 3 + 3 * j of the first line: 3 for the first
            // record, 15 for the fifth.
            const int length = field_at(lines[0].c_str(), 3 + 3 * j);
            // A zero length ends the file's records; going on would read the same record again, as
            // start would not move.
            if (length == 0)
                break;
            start += length;
        }
    }
    return questions;
}

// Checked before the questions are read, so that an incomplete install is reported as such and not
// as a missing question.
bool have_banks(const fs::path& folder) {
    for (const char* name : bank_files) {
        if (!fs::exists(folder / name))
            return false;
    }
    return fs::exists(folder / "zm_zol.dat");
}

// Indexed by mode status without a check, so the status must be 0 to 8; 2, 3, 6 and 7 have no text
// of their own.
const char* const status_texts[9] = {
    "No options in progress", "Test Mode in progress",     " ", " ",
    "Test Mode completed",    "Tutorial Mode in progress", " ", " ",
    "Tutorial Mode completed"};

}  // namespace

// Each name is padded to 21 characters, and test_question compares the blanks too, so a longer
// name's leftovers on the screen would be noticed. Topic numbers start at 1.
const char* const topic_names[7] = {" ",
                                    " Pre-Algebra         ",
                                    " Elementary Algebra  ",
                                    " Intermediate Algebra",
                                    " Coordinate Geometry ",
                                    " Plane Geometry      ",
                                    " Trigonometry        "};

namespace {

// The entries offered for a mode status, by letter.
std::string offered(int mode_status) {
    // Status 4 falls under the default. Every list starts with a, so the menu's bar is expected on
    // the first entry.
    switch (mode_status) {
        case 0:
            return "abdf";
        case 1:
            return "abf";
        case 5:
            return "adf";
        default:
            return "acef";
    }
}

}  // namespace

// The time is written twice and the answers have no line end after them. For "Ray", 3 and 1 the
// lines are Ray, 0003, 0003, 1 and 99, followed by the answers.
std::string score_bytes(const std::string& name, int time_left, int mode_status,
                        const std::string& answers) {
    // Room enough for any int: three numbers of at most 11 characters, the 99, four line ends and
    // the closing NUL make 44.
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%04d\r\n%04d\r\n%d\r\n99\r\n", time_left, time_left,
                  mode_status);
    return name + "\r\n" + numbers + answers;
}

// Pads with a zero, so 4 gives "04".
std::string two_digits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

void Journey::SetUp() {
    // Skipping in SetUp also keeps the test's body from running.
    if (std::string(ZOL_TMUX).empty() || access(ZOL_TMUX, X_OK) != 0)
        GTEST_SKIP() << "tmux is not installed, and these tests need a real terminal emulator";
    prefix_ = folder_.path() / "prefix";
    home_ = folder_.path() / "student";
    printer_ = folder_.path() / "printer.txt";
    status_ = folder_.path() / "launcher-status";
    const fs::path log = folder_.path() / "install.log";
    // The single quotes keep a path with blanks in one piece. The output goes to a log, which the
    // assertion below prints if the install fails.
    const std::string install = std::string(ZOL_CMAKE) + " --install '" + ZOL_BINARY_DIR +
                                "' --prefix '" + prefix_.string() + "' >'" + log.string() +
                                "' 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << read_whole_file(log.string());
    const fs::path share = prefix_ / "share/zolmath";
    ASSERT_TRUE(fs::exists(prefix_ / "bin/zolmath"));
    ASSERT_TRUE(have_banks(share)) << "the installed suite lacks a bank file or the analysis table";
    questions_ = read_questions(share);
    // Once this holds, the other helpers can look up any question from 1 to 60 without checking
    // that it was found.
    for (int n = 1; n <= 60; ++n)
        ASSERT_EQ(questions_[n].header.question_number, n) << "the banks lack question " << n;
}

void Journey::start(const std::string& graphics, const std::string& wrapper) {
    // Kept for test_question, which expects a different note beside a figure when graphics are
    // "none".
    graphics_ = graphics;
    // The shell writes the launcher's exit status to a file only after the launcher has ended, and
    // the echo must come directly after it, or $? would belong to another command. The sleep then
    // keeps the terminal open, so that the last screen can still be read.
    const std::string command = "cd '" + folder_.path().string() + "' && " + wrapper +
                                " env ZOL_HOME='" + home_.string() + "' ZOL_PRINTER='" +
                                printer_.string() + "' ZOL_GRAPHICS=" + graphics +
                                " TERM=tmux-256color '" + (prefix_ / "bin/zolmath").string() +
                                "'; echo $? >'" + status_.string() + "'; exec sleep 3600";
    // The steps dereference terminal_, so none may run before it is set.
    terminal_ = std::make_unique<TerminalSession>("journey", command);
}

char Journey::letter(int question, int code) const {
    // Letter set 1 leaves out I, so code 4 is J there and D in the other set. A code outside 1 to
    // 5, such as the 9 of a skipped question, gives '?'.
    const char* letters = questions_[question].header.letter_set == 1 ? "FGHJK" : "ABCDE";
    return code >= 1 && code <= 5 ? letters[code - 1] : '?';
}

std::string Journey::key(int question, int code) const {
    // Turns the capital into its lower-case key, G into g. The code must be 1 to 5, as the shift
    // makes no sense for the '?' of letter.
    return std::string(1, static_cast<char>(letter(question, code) - 'A' + 'a'));
}

void Journey::write_score_file(const std::string& bytes) const {
    // SetUp only names the student's folder, so it is made here when a test wants a score file to
    // exist before the launcher starts.
    fs::create_directories(home_);
    write_file((home_ / "sm_zol.dat").string(), bytes);
}

std::string Journey::score_file() const {
    return read_whole_file((home_ / "sm_zol.dat").string());
}

std::string Journey::printed() const {
    return read_whole_file(printer_.string());
}

std::string Journey::launcher_status() const {
    return read_whole_file(status_.string());
}

// A negative attribute compares the text alone, for text in mixed or unimportant colours. The
// width is then the byte count of the text, so it must be plain ASCII. Otherwise the attribute is
// the PC colour byte, such as 7 for normal, 3 for cyan and 13 for light magenta.
void Journey::see(int r, int c, const std::string& text, int attribute) {
    const bool seen = terminal().wait_until([&](const TerminalScreen& s) {
        return attribute < 0 ? s.text(r, c, static_cast<int>(text.size())) == text
                             : s.shows(r, c, text, attribute);
    });
    ASSERT_TRUE(seen) << "expected \"" << text << "\" at row " << r << ", column " << c
                      << " in attribute " << attribute << ", screen:" << screen().dump();
}

void Journey::see_anywhere(const std::string& text) {
    ASSERT_TRUE(terminal().wait_until([&](const TerminalScreen& s) { return s.contains(text); }))
        << "expected \"" << text << "\" on the screen:" << screen().dump();
}

void Journey::first_use(const std::string& name) {
    ASSERT_NO_FATAL_FAILURE(see_anywhere(" ZOL MATH - [Student Name] "));
    ASSERT_NO_FATAL_FAILURE(see(22, 18, "Enter Student Name: ", 7));
    EXPECT_TRUE(screen().shows(6, 9, "Welcome to ZOL MATH.", 3)) << screen().dump();
    // The question about clearing belongs to the entry from the menu, which setup_run handles.
    EXPECT_FALSE(screen().contains("Clear score file")) << screen().dump();
    terminal().type(name);
    // Waits until the name has been echoed before Enter is sent. The prompt is 20 characters long
    // from column 18, so the name starts at column 38.
    ASSERT_NO_FATAL_FAILURE(see(22, 38, name, -1));
    terminal().keys("Enter");
}

void Journey::setup_run(const std::string& name) {
    ASSERT_NO_FATAL_FAILURE(see_anywhere(" ZOL MATH - [Clear Score File] "));
    // Compared without colour, because the mark inside the line has an attribute of its own,
    // checked below at column 24.
    ASSERT_NO_FATAL_FAILURE(see(22, 1, " Clear score file : No[X]  or  Yes[ ] ", -1));
    EXPECT_TRUE(screen().shows(6, 9, "This function allows the user to clear the score file", 3));
    EXPECT_EQ(screen().attribute(22, 24), 3);  // the mark on No
    terminal().keys("y");
    ASSERT_NO_FATAL_FAILURE(see(22, 18, "Enter Student Name: ", 7));
    terminal().type(name);
    ASSERT_NO_FATAL_FAILURE(see(22, 38, name, -1));
    terminal().keys("Enter");
}

void Journey::title_screen() {
    ASSERT_NO_FATAL_FAILURE(see(23, 1, " <SPACE BAR> START", 7));
    // The product title stands in light green, the notices in cyan.
    EXPECT_TRUE(screen().row(8).find("ZOL MATH") != std::string::npos) << screen().dump();
    EXPECT_EQ(screen().attribute(6, 37), 10);
    EXPECT_EQ(screen().attribute(16, 14), 3);
    // The step ends by leaving the screen, so a test can call it once per start and goes on with
    // the menu.
    terminal().keys("Space");
}

void Journey::menu(int mode_status, const std::string& name) {
    const std::string letters = offered(mode_status);
    // Entries stand two rows apart from row 6, so a is on row 6 and d would be on row 12.
    const int first_row = 6 + 2 * (letters[0] - 'a');
    const std::string status = status_texts[mode_status];
    // Title, status, bar and footer must be right in the same screen, so a half-painted menu, or
    // one with the former status, does not end the wait.
    ASSERT_TRUE(terminal().wait_until([&](const TerminalScreen& s) {
        return s.contains(" ZOL MATH MENU : TEST #1 ") && s.shows(2, 10, status, 3) &&
               s.text(first_row, 24, 3) == "[X]" && s.text(23, 1, 24) == " <ESC> EXIT :  <F1> HELP";
    })) << "expected the menu with \""
        << status << "\":" << screen().dump();
    const TerminalScreen& s = screen();
    EXPECT_TRUE(s.shows(2, 1, "STATUS:  ", 7));
    EXPECT_TRUE(s.shows(4, 1, "STUDENT: ", 7));
    EXPECT_TRUE(s.shows(4, 10, name, 3)) << s.dump();
    const char* const lines[6] = {"A.  Introduction",     "B.  Test Mode",
                                  "C.  Explanation Mode", "D.  Tutorial Mode",
                                  "E.  Score & Analysis", "F.  Enter Name \\ Clear Score File"};
    for (int k = 0; k < 6; ++k) {
        const int r = 6 + 2 * k;
        const bool offer = letters.find(static_cast<char>('a' + k)) != std::string::npos;
        EXPECT_EQ(s.text(r, 27, static_cast<int>(std::string(lines[k]).size())), lines[k]);
        // An entry that is not offered has asterisks in place of brackets. The first offered row
        // needs no check here, as the wait already required its [X].
        if (!offer) {
            EXPECT_EQ(s.text(r, 24, 3), "** ") << "entry " << k << s.dump();
        } else if (r != first_row) {
            EXPECT_EQ(s.text(r, 24, 3), "[ ]") << "entry " << k << s.dump();
        }
    }
    EXPECT_EQ(s.attribute(first_row, 25), 3);  // the bar's mark is cyan
}

void Journey::help_page(int top, int left) {
    // The top left corner varies with the page, while the bottom right one is expected at row 23,
    // column 77. Seeing both means that the frame is there; the page's text is not checked.
    ASSERT_TRUE(terminal().wait_until([&](const TerminalScreen& s) {
        return s.text(top, left, 1) == "\u250C" && s.text(23, 77, 1) == "\u2518";
    })) << "expected a help page:"
        << screen().dump();
    terminal().keys("Space");
}

// Gives the index of the one marked cell, -1 when there is none and 99 when there are several.
// Cells are seven columns apart from column 2, so the fourth, index 3, is looked for at column 23.
int Journey::mark_position(int screen_row) const {
    int found = -1;
    for (int k = 0; k < 6; ++k) {
        if (screen().text(screen_row, 7 * k + 2, 3) == "[X]")
            found = found < 0 ? k : 99;  // two marks would be a fault of its own
    }
    return found;
}

void Journey::test_question(int n) {
    const Question& q = questions_[n];
    const std::string letters = q.header.letter_set == 1 ? " SKIP    F      G      H      J      K"
                                                         : " SKIP    A      B      C      D      E";
    // The number tells this question from the one before it, and the letters and the mark show
    // that the answer rows are drawn as well. Without them a key could be sent to a screen that is
    // still being painted.
    ASSERT_TRUE(terminal().wait_until([&](const TerminalScreen& s) {
        return s.text(1, 2, 14) == "QUESTION:  " + two_digits(n) + " " &&
               s.text(21, 1, static_cast<int>(letters.size())) == letters && mark_position(22) >= 0;
    })) << "expected test question "
        << n << ":" << screen().dump();
    const TerminalScreen& s = screen();
    EXPECT_TRUE(s.shows(1, 12, " " + two_digits(n) + " ", 3));
    EXPECT_TRUE(s.shows(1, 49, "TOPIC:", 7));
    EXPECT_TRUE(s.shows(1, 55, topic_names[q.header.topic_number], 3)) << s.dump();
    EXPECT_TRUE(s.shows(2, 2, "STUDENT: ", 7));
    EXPECT_TRUE(s.shows(3, 2, std::string(75, '='), 7));
    EXPECT_TRUE(
        s.shows(23, 1, " <ESC> EXIT :  <F1> HELP :  <F3> PREVIOUS :  <F7> TIMER :  <F8> STATUS", 7))
        << s.dump();
    // A figure is offered where pictures can be shown, else the manual is named.
    const int note_row = q.header.text_lines + 5;
    // The text starts on row 5, so the note stands directly below its last line: six lines fill
    // rows 5 to 10 and the note is on row 11.
    if (q.header.graph_number >= 1 && q.header.graph_number <= 19) {
        if (graphics_ == "none") {
            EXPECT_TRUE(s.shows(note_row, 27, " (SEE MANUAL for GRAPH) ", 13)) << s.dump();
        } else {
            EXPECT_TRUE(s.shows(note_row, 33, " <F9> GRAPH ", 13)) << s.dump();
        }
    } else {
        EXPECT_EQ(s.row(note_row).find("GRAPH"), std::string::npos) << s.dump();
    }
    // The first line of the text, where it holds no markup, in cyan.
    const std::string first = q.text.empty() ? "" : q.text[0];
    // Lines with one of these characters are passed over, because markup such as braces is not
    // shown on the screen and the raw line would not match.
    if (first.find_first_of("{}@~") == std::string::npos && !first.empty()) {
        EXPECT_TRUE(s.shows(5, 2, first, 3)) << s.dump();
    }
}

}  // namespace zol
