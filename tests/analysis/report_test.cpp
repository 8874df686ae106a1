/*
 * Runs the score and analysis program from start to exit on a headless PC with scripted keys, then
 * checks its screens, printed report, exit status and score file. The fixture writes the data
 * files, a test queues keys on the backend, runs the program and reads what the backend holds. A
 * script ending in Esc or a hang-up gives status -99; one that runs out raises InputExhausted and
 * leaves the screen as it stood at that wait. Start-up errors end with 99. Script, screen and
 * printed text live in the backend, so a test that runs pc again replaces it first.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/analysis_run.h"
#include "formats/score_file.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "support/program.h"
#include "tests/analysis/analysis_files.h"

namespace zol::analysis {

namespace {

namespace key = vpc::key;

// The fixture's student: 1 of 16, 3 of 8, 12 of 12, 0 of 9, 7 of 10 and 3 of 5 right.
const std::string fixture_answers = answers_with_correct({1, 3, 12, 0, 7, 3});

// The six items add up to 26 of 60, which gives 43.3. Each topic is the sum of two items: 16 + 8
// questions with 1 + 3 right become 24 and 4, or 16.7. Pre-Algebra's 1 of 16 is exactly 6.25 and
// must come out as 6.3; rounding the tie to the even digit would give 6.2. The columns are spaced
// differently from those on the screen, so the rows of one cannot stand in for the other.
const std::string expected_report =
    "      ZOL MATH - [Score & Analysis]\n"
    "\n"
    "STUDENT: Maria Lopez\n"
    "\n"
    "\n"
    "   Total Questions      = 60\n"
    "   Questions Correct    = 26\n"
    "   Questions Incorrect  = 34\n"
    "   Percent Correct      = 43.3\n"
    "\n"
    "     TOPIC                                      QUESTIONS   CORRECT  PERCENT\n"
    "  Pre-Algebra & Elementary Algebra                  24         4      16.7\n"
    "  Intermediate Algebra & Coordinate Geometry        21        12      57.1\n"
    "  Plane Geometry & Trigonometry                     15        10      66.7\n"
    "\n"
    "     ITEM                                       QUESTIONS   CORRECT  PERCENT\n"
    "  Pre-Algebra                                       16         1       6.3\n"
    "  Elementary Algebra                                 8         3      37.5\n"
    "  Intermediate Algebra                              12        12     100.0\n"
    "  Coordinate Geometry                                9         0       0.0\n"
    "  Plane Geometry                                    10         7      70.0\n"
    "  Trigonometry                                       5         3      60.0\n"
    "\n";

// Google Test builds a new fixture for each test, so keys, printed text and the state of the
// backend do not pass from one test to the next.
class ScoreReport : public ::testing::Test {
  protected:
    // Writes a full set of valid files. The tests that loop over cases call it again for each
    // case, to put back what the case before removed or replaced.
    void SetUp() override {
        copy_shipped_help();
        write_file("zm_zol.dat", analysis_table_file(fixture_keys(), fixture_topics()));
        write_file(score_file_name, score_file("Maria Lopez", fixture_answers));
    }

    // When the script runs out, the exception passes through to the caller, so a test must either
    // end its script with a way out of the program or call run_to_wait.
    int run() { return run_program(pc, plain_windows, analysis_main); }
    // Runs until the program waits for a key the script does not hold: the screen then is the
    // one the student sees.
    void run_to_wait() { EXPECT_THROW(run(), vpc::InputExhausted); }
    // Queues the keys with no time between them, so later ones are already waiting while the
    // program works on an earlier one. A test that needs a key to come later puts pc.pause before
    // it.
    void type_keys(const std::vector<std::uint16_t>& keys) {
        for (std::uint16_t k : keys)
            pc.type(k);
    }
    // The screen of the report as the student first sees it, after the help and before any key.
    std::string first_report_screen() {
        // A separate backend leaves pc's script and printed text untouched, so a test can take
        // this reference before its own run. The screen can still be read after Esc has ended the
        // program.
        vpc::HeadlessBackend first;
        first.type(key::space);
        first.type(key::escape);
        EXPECT_EQ(run_program(first, plain_windows, analysis_main), -99);
        return first.screen_text();
    }
    int line_count(const std::string& text) const {
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }

    ScratchFolder folder;
    vpc::HeadlessBackend pc;
};

TEST_F(ScoreReport, StartsWithTheFirstHelpPageAndF9ShowsTheSecond) {
    run_to_wait();
    EXPECT_EQ(pc.row_text(0).substr(23, 31), " ZOL MATH - [Score & Analysis] ");
    EXPECT_NE(pc.row_text(2).find("ZOL MATH  -  SCORE & ANALYSIS"), std::string::npos);
    EXPECT_EQ(pc.character(1, 1), 0xDA);  // window 4's corner
    EXPECT_EQ(pc.character(23, 77), 0xD9);

    // The run before used up its script and left its screen behind; with a new backend, the text
    // found below must have been drawn by this run.
    pc = vpc::HeadlessBackend{};
    pc.type(key::f9);
    run_to_wait();
    EXPECT_NE(pc.row_text(2).find("SCORE & ANALYSIS  -  KEYS AND PRINTING"), std::string::npos);

    // The space bar on page 1 goes back to page 0, and only there does it leave the help.
    pc = vpc::HeadlessBackend{};
    type_keys({key::f9, key::space});
    run_to_wait();
    EXPECT_NE(pc.row_text(2).find("ZOL MATH  -  SCORE & ANALYSIS"), std::string::npos);
    pc = vpc::HeadlessBackend{};
    // Enter must not leave the help: the Esc after it would then reach the report and end the
    // program, and run_to_wait would fail because no InputExhausted came.
    type_keys({key::f9, key::space, key::enter, key::escape, key::space});
    run_to_wait();
    EXPECT_EQ(pc.row_text(8).substr(1, 10), "     TOPIC");
}

TEST_F(ScoreReport, ShowsTheSummaryAndBothTables) {
    pc.type(key::space);
    run_to_wait();
    EXPECT_EQ(pc.row_text(1).substr(1, 22), " STUDENT:  Maria Lopez");
    EXPECT_EQ(pc.attribute(1, 2), 7);
    EXPECT_EQ(pc.attribute(1, 12), 3);
    EXPECT_EQ(pc.row_text(3).substr(12, 26), "Total Questions     =   60");
    EXPECT_EQ(pc.row_text(4).substr(12, 26), "Questions Correct   =   26");
    EXPECT_EQ(pc.row_text(5).substr(12, 26), "Questions Incorrect =   34");
    EXPECT_EQ(pc.row_text(6).substr(12, 28), "Percent Correct     =   43.3");
    EXPECT_EQ(pc.attribute(6, 33), 7);
    // Column 36 holds the first digit of each value: the text starts at column 12, the equals sign
    // stands 20 further on at 32, and three blanks follow. Column 33, checked above, is still in
    // the label's colour.
    for (int r = 3; r <= 6; ++r)
        EXPECT_EQ(pc.attribute(r, 36), 3) << r;

    const std::string topic_rows[4] = {
        "     TOPIC                                     QUESTIONS   CORRECT   PERCENT",
        "  Pre-Algebra & Elementary Algebra                 24         4       16.7   ",
        "  Intermediate Algebra & Coordinate Geometry       21        12       57.1   ",
        "  Plane Geometry & Trigonometry                    15        10       66.7   ",
    };
    const std::string item_rows[7] = {
        "     ITEM                                      QUESTIONS   CORRECT   PERCENT",
        "  Pre-Algebra                                      16         1        6.3   ",
        "  Elementary Algebra                                8         3       37.5   ",
        "  Intermediate Algebra                             12        12      100.0   ",
        "  Coordinate Geometry                               9         0        0.0   ",
        "  Plane Geometry                                   10         7       70.0   ",
        "  Trigonometry                                      5         3       60.0   ",
    };
    // Window 0 shows the first 77 characters of each row, between its borders.
    const auto shown = [&](int screen_row) { return pc.row_text(screen_row).substr(1, 77); };
    // A row may have at most 77 characters: the subtraction is unsigned, so a longer one would ask
    // for an enormous string.
    const auto padded = [](std::string s) { return s + std::string(77 - s.size(), ' '); };
    // The topic heading and its three rows take screen rows 8 to 11, row 12 stays blank, and the
    // item table fills rows 13 to 19.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(shown(8 + k), padded(topic_rows[k])) << k;
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(shown(13 + k), padded(item_rows[k])) << k;
    // Column 6 is the T of TOPIC, after the border and five blanks. The other two cells lie in a
    // topic's name and in the last percentage, so headings have attribute 7 and data has 3.
    EXPECT_EQ(pc.attribute(8, 6), 7);
    EXPECT_EQ(pc.attribute(9, 3), 3);
    EXPECT_EQ(pc.attribute(19, 73), 3);
    EXPECT_EQ(pc.character(9, 78), 0xB3);  // the row stops at the border
    EXPECT_EQ(pc.row_text(12).substr(1, 77), std::string(77, ' '));
    EXPECT_EQ(pc.row_text(23).substr(1, 27), "<ESC> EXIT :  <F9> PRINT   ");
    EXPECT_EQ(pc.attribute(23, 1), 7);
}

TEST_F(ScoreReport, EscEndsTheProgramAndOtherKeysDoNothing) {
    const std::string report = first_report_screen();
    // The first space leaves the help and all the later keys reach the report.
    type_keys({key::space, key::space, key::enter, key::f1, key::f8, key::up, key::backspace,
               vpc::ascii_key('p'), key::escape});
    EXPECT_EQ(run(), -99);
    // An empty script shows that Esc, the last key, ended the run; had an earlier key done so,
    // some would be left over.
    EXPECT_TRUE(pc.script_done());
    EXPECT_EQ(pc.screen_text(), report);
    EXPECT_EQ(pc.printed, "");
    EXPECT_EQ(read_whole_file(score_file_name), score_file("Maria Lopez", fixture_answers));
}

TEST_F(ScoreReport, F9PrintsTheWholeReportAndComesBackToTheScreenUnchanged) {
    const std::string report = first_report_screen();
    type_keys({key::space, key::f9, key::escape});
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(pc.printed, expected_report);
    EXPECT_EQ(line_count(pc.printed), 23);
    // The report has bare line feeds and no page eject, so two reports printed in one run follow
    // each other directly.
    EXPECT_EQ(pc.printed.find('\r'), std::string::npos);
    EXPECT_EQ(pc.printed.find('\f'), std::string::npos);
    EXPECT_EQ(pc.screen_text(), report);

    // Every F9 prints the report again.
    pc = vpc::HeadlessBackend{};
    type_keys({key::space, key::f9, key::f9, key::escape});
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(pc.printed, expected_report + expected_report);
}

// The name has 23 characters. A shorter name brings its own line end to the report, and this one
// does not, so one of the two blank lines after it is lost and the count falls from 23 to 22.
// Offset 37 is the start of the STUDENT line: 36 bytes of title line and one empty line come
// before it.
TEST_F(ScoreReport, ANameThatFillsItsBufferIsPrintedWithoutItsOwnLineEnd) {
    write_file(score_file_name, score_file("ABCDEFGHIJKLMNOPQRSTUVW", fixture_answers));
    type_keys({key::space, key::f9, key::escape});
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(line_count(pc.printed), 22);
    EXPECT_EQ(pc.printed.substr(37, 63),
              "STUDENT: ABCDEFGHIJKLMNOPQRSTUVW\n\n   Total Questions      = 60\n");
    const char* const rest = "   Questions Correct";
    EXPECT_EQ(pc.printed.substr(pc.printed.find(rest)),
              expected_report.substr(expected_report.find(rest)));
}

TEST_F(ScoreReport, APrinterThatIsNotReadyGetsItsMessageInWindow9) {
    struct Case {
        std::uint8_t status;
        const char* message;
    };
    // Without bit 0x80 the printer counts as busy, whatever bit 0x10 says. With 0x80 but not 0x10
    // it is not selected.
    const Case cases[] = {
        {0x80, " PRINTER NOT SELECTED"},
        {0x10, "     PRINTER BUSY"},
        {0x00, "     PRINTER BUSY"},  // busy is tested first
    };
    for (const Case& c : cases) {
        pc = vpc::HeadlessBackend{};
        pc.printer = c.status;
        type_keys({key::space, key::f9});
        run_to_wait();
        const std::string message = c.message;
        EXPECT_EQ(pc.row_text(21).substr(28, message.size()), message) << int{c.status};
        EXPECT_EQ(pc.attribute(21, 29), 4);
        EXPECT_EQ(pc.row_text(22).substr(28, 23), "<Space Bar to Continue>");
        EXPECT_EQ(pc.row_text(20).substr(26, 29), std::string(29, ' '));  // the notice went
        // The corners put the window's inside at columns 26 to 54, which is the width of 29 blanks
        // checked above.
        EXPECT_EQ(pc.character(19, 25), 0xDA);
        EXPECT_EQ(pc.character(23, 55), 0xD9);
        EXPECT_EQ(pc.printed, "");
    }
}

TEST_F(ScoreReport, AfterThePrinterMessageTheSpaceBarBringsBackTheReport) {
    const std::string report = first_report_screen();
    pc.printer = 0x80;
    type_keys({key::space, key::f9});
    pc.pause(500);  // the student reads the message before answering it
    // Esc and Enter must leave the message standing. If Esc ended the program here, keys would
    // remain in the script, and if either key closed the message, the next F9 would come at
    // another point. The second round shows that the message can be raised again.
    type_keys({key::escape, key::enter, key::space, key::f9});
    pc.pause(500);
    type_keys({key::space, key::escape});
    EXPECT_EQ(run(), -99);
    EXPECT_TRUE(pc.script_done());
    EXPECT_EQ(pc.printed, "");
    EXPECT_EQ(pc.screen_text(), report);
}

TEST_F(ScoreReport, KeysTypedBeforeThePrinterMessageDoNotDismissIt) {
    // Spaces pressed while the printer was asked, before the message stood on the screen.
    pc.printer = 0x80;
    // Everything after the F9 is queued before the message appears and must be thrown away. If it
    // were kept, the first space would close the message, the F9 would raise it again and the last
    // space would close it, leaving the plain report on the screen.
    type_keys({key::space, key::f9, key::space, key::space, key::f9, key::space});
    run_to_wait();
    EXPECT_EQ(pc.row_text(21).substr(28, 21), " PRINTER NOT SELECTED");
}

TEST_F(ScoreReport, APrinterThatDoesNotTakeTheReportIsNotSelected) {
    // The status still says ready, so the failure shows up only when the report is written.
    pc.printer_accepts = false;
    type_keys({key::space, key::f9});
    run_to_wait();
    EXPECT_EQ(pc.row_text(21).substr(28, 21), " PRINTER NOT SELECTED");
    EXPECT_EQ(pc.row_text(22).substr(28, 23), "<Space Bar to Continue>");
}

// Records how long the printing notice stood on the screens the display was sent.
class NoticeWatch : public vpc::HeadlessBackend {
  public:
    // Both times are in the backend's milliseconds, and -1 means that the moment has not come yet.
    std::int64_t notice_from = -1;
    std::int64_t notice_until = -1;
    // Passes the screen to the base class first, so that row_text reads the one just sent. Only
    // the first appearance and the first disappearance are kept; later screens change neither
    // time.
    void present(const vpc::Machine& machine) override {
        HeadlessBackend::present(machine);
        const bool notice = row_text(21).find("P R I N T I N G") != std::string::npos;
        if (notice && notice_from < 0) {
            notice_from = now_ms;
        }
        if (!notice && notice_from >= 0 && notice_until < 0) {
            notice_until = now_ms;
        }
    }
};

TEST_F(ScoreReport, ThePrintingNoticeStaysLongEnoughToBeRead) {
    NoticeWatch watched;
    watched.type(key::space);
    watched.type(key::f9);
    watched.type(key::escape);
    // Calls run_program directly because run() is tied to pc.
    EXPECT_EQ(run_program(watched, plain_windows, analysis_main), -99);
    EXPECT_EQ(watched.printed, expected_report);
    ASSERT_GE(watched.notice_from, 0) << "the notice never reached the display";
    // If the notice never left the screen, notice_until is still -1, the difference is negative
    // and this check fails.
    EXPECT_GE(watched.notice_until - watched.notice_from, 1000);
    EXPECT_LE(watched.notice_until - watched.notice_from, 3000);
}

// The name's literal is split before the B because B is a hex digit and would otherwise become
// part of the \x07 escape. Each control byte turns into one blank, so the bell, form feed and
// escape in a row give three, and the name keeps its length.
TEST_F(ScoreReport, ThePrintedNameCarriesNoControlBytes) {
    // Escape sequences, a bell, a form feed, a lone carriage return and DEL in a damaged name.
    write_file(score_file_name, score_file("A\x1b[2J\x07\x0c\x1b]2;t\x07"
                                           "B\rC\x7f\x01",
                                           fixture_answers));
    type_keys({key::space, key::f9, key::escape});
    EXPECT_EQ(run(), -99);
    ASSERT_FALSE(pc.printed.empty());
    for (char c : pc.printed) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the comparison with
        // 0x20.
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7F)) << int{byte};
    }
    EXPECT_NE(pc.printed.find("STUDENT: A [2J   ]2;t B C  \n\n\n   Total"), std::string::npos)
        << pc.printed;
}

TEST_F(ScoreReport, AHangUpEndsTheProgramWithoutWritingAnything) {
    pc.type(key::space);
    // The hang-up takes its place in the script after the space, so it strikes while the report is
    // waiting for a key.
    pc.hangup();
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(read_whole_file(score_file_name), score_file("Maria Lopez", fixture_answers));
    EXPECT_EQ(pc.printed, "");
}

TEST_F(ScoreReport, StartUpFailuresAreFatal) {
    struct Case {
        const char* why;
        int mode;
        std::vector<const char*> removed;
        const char* line;
    };
    // The second case removes the score file as well, and the error still names HELP_FILE: the
    // help is opened before the scores. A missing analysis table is reported with the same line as
    // a missing score file.
    const Case cases[] = {
        {"40-column text", 1, {}, "ERROR : video must be in 80 column text mode MAIN"},
        {"no help file", 3, {"zol_ms.hlp", "sm_zol.dat"}, "ERROR : can't open file HELP_FILE"},
        {"no score file", 3, {"sm_zol.dat", "zm_zol.dat"}, "ERROR : can't open file READ_SCORES"},
        {"no analysis table", 3, {"zm_zol.dat"}, "ERROR : can't open file READ_SCORES"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove("zol_ms.hlp");
        SetUp();
        for (const char* name : c.removed)
            std::filesystem::remove(name);
        pc = vpc::HeadlessBackend{};
        // The mode must be set after the backend is replaced, or the assignment would undo it.
        pc.mode = c.mode;
        EXPECT_EQ(run(), 99) << c.why;
        const std::string line = c.line;
        // The lines start at the cursor: (0, 0) before any window, else window 0's (1, 1).
        EXPECT_NE(pc.row_text(c.mode == 1 ? 0 : 1).find(line), std::string::npos) << c.why;
        // The message has to stand at column 0 of rows 2 and 22 too, so writing it once is not
        // enough.
        EXPECT_EQ(pc.row_text(2).substr(0, line.size()), line) << c.why;
        EXPECT_EQ(pc.row_text(22).substr(0, line.size()), line) << c.why;
    }
}

TEST_F(ScoreReport, OddDataFilesAreNeitherWaitedOnNorReadThrough) {
    struct Case {
        const char* file;
        const char* what;
        const char* line;
    };
    const Case cases[] = {
        {"sm_zol.dat", "fifo", "ERROR : can't open file READ_SCORES"},
        {"sm_zol.dat", "zero", "ERROR : can't open file READ_SCORES"},
        // 2 GiB of zero bytes is read only as far as the format holds: no error, no wait.
        {"zol_ms.hlp", "huge", nullptr},
        {"sm_zol.dat", "huge", nullptr},
    };
    for (const Case& c : cases) {
        std::filesystem::remove("zol_ms.hlp");
        SetUp();
        // The name must be free, since mkfifo and create_symlink both fail on an existing one.
        std::filesystem::remove(c.file);
        const std::string what = c.what;
        if (what == "fifo") {
            ASSERT_EQ(mkfifo(c.file, 0600), 0);
        } else if (what == "zero") {
            std::filesystem::create_symlink("/dev/zero", c.file);
        } else {
            // resize_file changes only a file that exists, so an empty one is made first. The size
            // is computed as uintmax_t because 2 << 30 does not fit a 32-bit int.
            write_file(c.file, "");
            std::filesystem::resize_file(c.file, std::uintmax_t{2} << 30);  // sparse
        }
        pc = vpc::HeadlessBackend{};
        // Left unhandled, SIGALRM ends the whole test process, which turns an endless wait into a
        // visible failure.
        alarm(20);  // a reader waiting on the FIFO would hang here
        const auto start = std::chrono::steady_clock::now();
        if (c.line == nullptr) {
            // No key is typed, so the run stops at the help. The data files have been read by
            // then, as the error cases fail without a key too.
            run_to_wait();
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
            EXPECT_EQ(pc.screen_text().find("ERROR"), std::string::npos) << c.file;
        } else {
            EXPECT_EQ(run(), 99) << c.file << " " << c.what;
            EXPECT_EQ(pc.row_text(2).substr(0, std::string(c.line).size()), c.line)
                << c.file << " " << c.what;
        }
        // A pending alarm would otherwise go off in a later test.
        alarm(0);
        // The next SetUp writes files under these names and could otherwise block on the FIFO or
        // write through the link.
        std::filesystem::remove(c.file);
    }
}

TEST_F(ScoreReport, TheShippedAnalysisTableHasARowForEveryTopic) {
    const std::filesystem::path shipped = std::filesystem::path(ZOL_DATA_DIR) / "zm_zol.dat";
    ASSERT_TRUE(std::filesystem::exists(shipped));
    const std::string table = read_whole_file(shipped.string());
    const std::size_t digits = table.find("\r\n") + 2;
    ASSERT_GE(table.size(), digits + 120);
    // The 60 digits after the title line are the answer key. Given back as the student's answers,
    // they make every question right, whatever the shipped key is.
    const std::string keys = table.substr(digits, 60);
    write_file("zm_zol.dat", table);
    write_file(score_file_name, score_file("Ann Lee", keys));
    type_keys({key::space, key::f9, key::escape});
    EXPECT_EQ(run(), -99);
    EXPECT_NE(pc.printed.find("   Percent Correct      = 100.0\n"), std::string::npos);
    // Every topic has questions, all right, and the six topics hold all sixty.
    int questions = 0;
    // Rows 14 to 19 are the item rows below the heading in row 13. Questions stand at columns 52
    // and 53, correct answers at 62 and 63, and the percentage from column 70.
    for (int r = 14; r <= 19; ++r) {
        const std::string row = pc.row_text(r);
        EXPECT_EQ(row.substr(52, 2), row.substr(62, 2)) << r;
        EXPECT_EQ(row.substr(70, 5), "100.0") << r;
        questions += std::stoi(row.substr(52, 2));
    }
    // A question whose topic had no row would be missing from this sum.
    EXPECT_EQ(questions, 60);
}

}  // namespace

}  // namespace zol::analysis
