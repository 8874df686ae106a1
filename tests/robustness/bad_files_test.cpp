// Every data file the programs read, missing, empty, cut short, far too long or full of random
// bytes, with each program that reads it started on it in a pseudo-terminal and walked through
// the screens that read it (instructions, help pages, the first question and its figure, the
// logo, the report). The program must end with its own error lines or through its own screens,
// never by a signal, and nothing it sends to the terminal may be a raw control byte: once the
// escape sequences and line ends are taken off, no byte below 0x20 and no 0x7F is left.
//
// The terminal is xterm-256color with its one-byte cursor moves (backspace, tab) replaced by
// escape sequences, so that any control byte left over can only have come from a file.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/robustness/pty_session.h"
#include "tests/robustness/suite_folder.h"
#include "tests/robustness/terminal_bytes.h"

namespace zol {

namespace {

namespace fs = std::filesystem;

const std::string f1 = "\x1bOP", f2 = "\x1bOQ", f3 = "\x1bOR", f5 = "\x1b[15~", f7 = "\x1b[18~",
                  f8 = "\x1b[19~", f9 = "\x1b[20~", esc = "\x1b", right = "\x1b[C";

// The keys that take a program through every screen that reads a file; `bank` is the question
// file the run should be in (the score file says where a run starts).
std::vector<std::string> walk_of(const std::string& program, int bank) {
    if (program == "zl2_m") {
        return {" ", f1, " ", f9, " ", f8, " ", f7, "\r", f9, " ", f3, esc};
    }
    if (program == "zl2_mt") {
        return {" ", f2, f9, " ", f1, " ", "\r", f5, f9, " ", f8, " ", " ", "\r", " ", esc};
    }
    if (program == "zl2_mx") {
        const std::string bank_key[5] = {"", f1, f3, f5, f7};
        return {" ", f1, bank_key[bank], f9, " ", f1, " ", right, f9, " ", esc, esc};
    }
    if (program == "zol_ms") {
        return {f9, " ", " ", esc, " ", esc};
    }
    if (program == "menu") {
        return {" ", f1, " ", esc};
    }
    return {" ", " ", " ", esc, esc};  // intro
}

const char* path_of(const std::string& program) {
    if (program == "zl2_m")
        return ZL2_M;
    if (program == "zl2_mt")
        return ZL2_MT;
    if (program == "zl2_mx")
        return ZL2_MX;
    if (program == "zol_ms")
        return ZOL_MS;
    if (program == "menu")
        return MENU;
    return INTRO;
}

enum class Damage { missing, empty, truncated, over_long, random_bytes };

const char* name_of(Damage d) {
    switch (d) {
        case Damage::missing:
            return "missing";
        case Damage::empty:
            return "empty";
        case Damage::truncated:
            return "truncated";
        case Damage::over_long:
            return "overlong";
        case Damage::random_bytes:
            return "random";
    }
    return "";
}

// Escape sequences planted among the random bytes: if a file's bytes reached the terminal raw,
// these would arrive whole and change the terminal's title or colours.
const char* const planted[] = {"\x1b]2;zol-leak\x07", "\x1b[31mzol-leak", "\x1b[2J\x1b[H"};

bool is_binary(const std::string& file) {
    return file.ends_with(".g2") || file.ends_with(".pic");
}

std::string damaged(const std::string& file, const std::string& good, Damage damage,
                    std::mt19937& random) {
    switch (damage) {
        case Damage::missing:
        case Damage::empty:
            return "";
        case Damage::truncated:
            // Cut in the middle of a line (a record, for a picture), as a full disk would.
            return good.substr(0, good.size() / 2 + (is_binary(file) ? 1 : 0));
        case Damage::over_long: {
            std::string more = good;
            if (is_binary(file)) {
                // Twenty thousand more picture records, past the 16000 that are read.
                for (int k = 0; k < 60000; ++k)
                    more += static_cast<char>(random() & 0xFF);
            } else {
                // A line far longer than any buffer, then a thousand more lines.
                more += std::string(100000, '7');
                for (int k = 0; k < 1000; ++k)
                    more += "  9  9  9  9  9  9  9  9  9  9 an extra line of text\r\n";
            }
            return more;
        }
        case Damage::random_bytes: {
            std::string bytes;
            const std::size_t size = std::max<std::size_t>(good.size(), 4096);
            while (bytes.size() < size) {
                if (random() % 97 == 0) {
                    bytes += planted[random() % 3];
                } else {
                    bytes += static_cast<char>(random() & 0xFF);
                }
            }
            return bytes;
        }
    }
    return good;
}

struct Case {
    std::string program;
    std::string file;
    Damage damage;
    int bank = 1;               // the question file the run works in
    std::string missing_label;  // the label of the error a missing file must give
    std::string empty_error;    // the error line an empty file must give, if any
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.program << " with " << c.file << " " << name_of(c.damage);
}

std::string case_name(const ::testing::TestParamInfo<Case>& param_info) {
    std::string name = param_info.param.program + "_" + param_info.param.file + "_" +
                       name_of(param_info.param.damage);
    for (char& c : name) {
        if (c == '.')
            c = '_';
    }
    return name;
}

std::vector<Case> all_cases() {
    struct FileOf {
        std::string program;
        std::string file;
        int bank;
        std::string label;
        std::string empty_error;
    };
    const std::string empty_scores = "ERROR : I/O error READ_SCORES";
    std::vector<FileOf> files;
    for (const char* program : {"zl2_m", "zl2_mt", "zl2_mx"}) {
        const std::string p = program;
        const std::string help = p == "zl2_m"    ? "zol_m.hlp"
                                 : p == "zl2_mt" ? "zol_mt.hlp"
                                                 : "zol_mx.hlp";
        files.push_back({p, "sm_zol.dat", 1, "READ_SCORES", empty_scores});
        files.push_back({p, help, 1, "HELP_FILE", ""});
        for (int b = 1; b <= 4; ++b)
            files.push_back({p, suite::bank_names[b - 1], b, "READ_FILE", ""});
        files.push_back({p, "zolm01.g2", 1, "LOAD_GRAPH", ""});
    }
    files.push_back({"zol_ms", "sm_zol.dat", 1, "READ_SCORES", empty_scores});
    files.push_back({"zol_ms", "zol_ms.hlp", 1, "HELP_FILE", ""});
    files.push_back({"zol_ms", "zm_zol.dat", 1, "READ_SCORES", empty_scores});
    files.push_back({"menu", "sm_zol.dat", 1, "READ_SCORES", empty_scores});
    files.push_back({"menu", "menu1.hlp", 1, "HELP_FILE", ""});
    files.push_back({"menu", "zollogo.pic", 1, "DISPLAY", ""});
    files.push_back({"intro", "intro.hlp", 1, "HELP_FILE", ""});

    std::vector<Case> cases;
    for (const FileOf& f : files) {
        for (Damage d : {Damage::missing, Damage::empty, Damage::truncated, Damage::over_long,
                         Damage::random_bytes}) {
            cases.push_back({f.program, f.file, d, f.bank, f.label, f.empty_error});
        }
    }
    return cases;
}

// A terminal description of its own, in the test's folder.
void make_strict_terminal(const fs::path& folder) {
    suite::write_bytes(folder / "zol-strict.src",
                       "zol-strict|xterm-256color with every cursor move an escape sequence,\n"
                       "\tcub1=\\E[D, ht@, cbt@, it#0, use=xterm-256color,\n");
    const std::string command = "tic -x -o '" + (folder / "terminfo").string() + "' '" +
                                (folder / "zol-strict.src").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

const char* const error_messages[] = {"RECORD ZERO NOT USED",
                                      "too many windows",
                                      "range error",
                                      "window won't fit",
                                      "can't allocate enough memory to run program",
                                      "video must be in 80 column text mode",
                                      "window not active",
                                      "can't open file",
                                      "I/O error"};

// Whether the output holds one of the programs' error lines.
bool shows_error_line(const std::string& text) {
    for (const char* message : error_messages) {
        if (text.find(std::string("ERROR : ") + message + " ") != std::string::npos) {
            return true;
        }
    }
    return false;
}

class BadFileTest : public ::testing::TestWithParam<Case> {};

TEST_P(BadFileTest, ProgramEndsThroughItsOwnScreensAndSendsNoRawControlBytes) {
    const Case& c = GetParam();
    suite::TemporaryFolder folder{"zol-badfile"};
    const fs::path student = folder.path() / "student";
    fs::create_directory(student);
    // The stand-in banks, whose every question has a figure, so F9 reaches the picture reader.
    suite::fill_folder(student, true);
    make_strict_terminal(folder.path());

    // A run that should load bank file b starts at its first question.
    std::string answers(60, '0');
    for (int q = 0; q < (c.bank - 1) * 15; ++q)
        answers[q] = '1';
    suite::write_bytes(student / "sm_zol.dat", "Robin\r\n3600\r\n3600\r\n0\r\n99\r\n" + answers);

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    const fs::path target = student / c.file;
    const std::string good = suite::read_bytes(target);
    if (c.damage == Damage::missing) {
        fs::remove(target);
    } else {
        suite::write_bytes(target, damaged(c.file, good, c.damage, random));
    }

    // Pictures are shown as symbols; without pictures the menu skips the logo's seconds.
    const bool logo = c.file == "zollogo.pic";
    const bool pictures = logo || c.program != "menu";
    PtySession session(student, path_of(c.program),
                       {"TERM=zol-strict", "TERMINFO=" + (folder.path() / "terminfo").string(),
                        pictures ? "ZOL_GRAPHICS=symbols" : "ZOL_GRAPHICS=none"});
    session.wait_quiet(logo ? 200 : 60, logo ? 8000 : 3000);
    for (const std::string& key : walk_of(c.program, c.bank)) {
        if (!session.running()) {
            break;
        }
        session.send(key);
        session.mark();
        session.wait_quiet(40, logo ? 8000 : 1500);
    }
    int status = session.wait_exit(1500);
    bool hung_up = false;
    if (status == -1) {
        // Still on a screen of its own: a closed terminal ends every program.
        hung_up = true;
        session.kill(SIGHUP);
        status = session.wait_exit(3000);
    }
    ASSERT_NE(status, -1) << "the program did not end, even on a hang-up";

    const std::string& output = session.output();
    const std::string text = strip_terminal_sequences(output);
    SCOPED_TRACE("random seed " + std::to_string(seed) + (hung_up ? ", ended by a hang-up" : ""));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    const int code = session.exit_code();
    EXPECT_TRUE(code == 99 || code == 157 || code == 168) << "exit status " << code;
    if (code == 99) {
        EXPECT_TRUE(shows_error_line(text)) << "exit status 99 without an error line";
    }
    if (c.damage == Damage::missing) {
        EXPECT_EQ(code, 99);
        EXPECT_NE(text.find("ERROR : can't open file " + c.missing_label), std::string::npos)
            << text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
    }
    if (c.damage == Damage::empty && !c.empty_error.empty()) {
        EXPECT_EQ(code, 99);
        EXPECT_NE(text.find(c.empty_error), std::string::npos);
    }
    EXPECT_EQ(raw_control_bytes(output), "");
    for (const char* sequence : planted) {
        EXPECT_EQ(output.find(sequence), std::string::npos) << "a planted sequence reached the "
                                                               "terminal";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFile, BadFileTest, ::testing::ValuesIn(all_cases()), case_name);

// The check itself: the backend's sequences and line ends pass, a control byte does not, and a
// control byte hidden in a sequence or after a lone ESC still shows.
TEST(RawControlBytes, TellTheTerminalsSequencesFromRawBytes) {
    EXPECT_EQ(raw_control_bytes("\x1b[?1049h\x1b[22;0;0t\x1b(B\x1b[m\x1b[39;49m\x1b>ab\r\nc"), "");
    EXPECT_EQ(raw_control_bytes("\x1b]0;title\x07\x1bPq#0;2;0;0;0\x1b\\\x1b_Ga=d\x1b\\x"), "");
    EXPECT_EQ(raw_control_bytes("\xe2\x86\x90 \xe2\x99\xaa"), "");  // glyphs of 0x1B and 0x0E
    struct Bad {
        const char* bytes;
        const char* why;
    };
    for (const Bad& bad :
         {Bad{"a\x07z", "a bell"}, Bad{"a\x08z", "a backspace"}, Bad{"a\tz", "a tab"},
          Bad{"a\x7fz", "a delete"}, Bad{"\x1b[3\x01m", "a control byte inside a sequence"},
          Bad{"\x1b", "a lone ESC at the end"}, Bad{"\x1b\x1b[m", "an ESC before a sequence"},
          Bad{"\x1b]2;never ended", "a string sequence without its end"}}) {
        EXPECT_NE(raw_control_bytes(bad.bytes), "") << bad.why;
    }
}

}  // namespace

}  // namespace zol
