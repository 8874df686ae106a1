/*
 * Pins down the score file byte by byte and the way it is read and replaced. The file holds a name
 * line, the time left on two lines, the mode status, a spare number and sixty answer digits. Tests
 * write such a file or a record, pass it through read_scores or write_scores in the current
 * folder, and compare fields, bytes or the error on the screen's top row. Reading fills a record
 * the caller already holds, so a field the file does not supply keeps its earlier value. Fatal
 * errors are caught as exit status 99, after which the old file must still be intact.
 */
#include "formats/score_file.h"

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "platform/vpc.h"
#include "shared/score_io.h"
#include "tests/common/machine_fixture.h"
#include "tests/common/scratch_folder.h"

namespace zol {

namespace {

// The answers end the file without a line end, which makes 9 + 6 + 6 + 3 + 4 + 60 = 88 bytes.
const std::string fresh_bytes = "Ann Lee\r\n3600\r\n3600\r\n0\r\n99\r\n" + std::string(60, '0');

class ScoreFile : public MachineTest {
  protected:
    ScratchFolder folder;
};

TEST_F(ScoreFile, AFreshFileHasTheExactBytes) {
    ScoreRecord record = fresh_scores("Ann Lee\n");
    write_scores(record, ScoreStatus::as_set);
    EXPECT_EQ(read_whole_file(score_file_name), fresh_bytes);
}

TEST_F(ScoreFile, ReadsWhatTheOriginalSuiteWrote) {
    // The two time lines differ to show which one counts. The answer line has 69 characters: nine
    // to be converted, where the x must become 0, and sixty 1s, of which only the first 51 fit.
    write_file(score_file_name, "ABCDEFGHIJKLMNOPQRSTUV\r\n0059\r\n0042\r\n1\r\n99\r\n12345970x" +
                                    std::string(60, '1') + "\r\n");
    ScoreRecord record;
    read_scores(record, ScoreRead::whole);
    EXPECT_STREQ(record.student_name, "ABCDEFGHIJKLMNOPQRSTUV\n");  // 22 characters fill it
    EXPECT_EQ(record.time_left, 42);                                // line 3 is the one kept
    EXPECT_EQ(record.mode_status, 1);
    EXPECT_EQ(record.spare_number, 99);
    const std::array<std::int16_t, 9> start = {1, 2, 3, 4, 5, 9, 7, 0, 0};
    for (std::size_t i = 0; i < start.size(); ++i)
        EXPECT_EQ(record.answers[i], start[i]) << i;
    EXPECT_EQ(record.answers[59], 1);
    write_scores(record, ScoreStatus::as_set);
    const std::string written = read_whole_file(score_file_name);
    EXPECT_EQ(written.substr(written.size() - 60, 9), "123459700");  // exactly 60 again
    // 22 letters and CR LF make 24 bytes, and the two time lines add 6 each. Both now carry 42, as
    // a record has only one time.
    EXPECT_EQ(written.substr(0, 36), "ABCDEFGHIJKLMNOPQRSTUV\r\n0042\r\n0042\r\n");
}

TEST_F(ScoreFile, AShortAnswerLineLeavesTheRestAsTheyWere) {
    // Bare LF line ends are read like CR LF. The four digits set answers 0 to 3 and touch nothing
    // behind them, so the 3 put in answers[10] survives.
    write_file(score_file_name, "Bo\n3000\n3000\n5\n99\n1234");
    ScoreRecord record;
    record.answers[10] = 3;
    read_scores(record, ScoreRead::whole);
    EXPECT_EQ(record.answers[3], 4);
    EXPECT_EQ(record.answers[4], 0);
    EXPECT_EQ(record.answers[10], 3);
    EXPECT_EQ(record.time_left, 3000);
}

// The clock keeps 0 to 32767 seconds: a time beyond is its longest, one below zero none left;
// neither wraps. What is written is never below zero.
TEST_F(ScoreFile, ATimeIsKeptWithinTheClocksRangeAndNeverWrittenNegative) {
    struct Case {
        const char* written;
        std::int16_t read;
    };
    for (const Case& c :
         {Case{"99999999999999", 32767}, Case{"32768", 32767}, Case{"32767", 32767},
          Case{"65536", 32767}, Case{"-1", 0}, Case{"-99999999999", 0}, Case{"0000", 0}}) {
        write_file(score_file_name, std::string("Bo\r\n") + c.written + "\r\n" + c.written +
                                        "\r\n1\r\n99\r\n" + std::string(60, '1'));
        ScoreRecord record;
        read_scores(record, ScoreRead::whole);
        EXPECT_EQ(record.time_left, c.read) << c.written;
    }
    ScoreRecord record = fresh_scores("Bo\n");
    record.time_left = -1;
    // Skips the four bytes of the name line and takes both six-byte time lines.
    EXPECT_EQ(score_file_bytes(record).substr(4, 12), "0000\r\n0000\r\n");
}

// Answer digits past the sixtieth are ignored however many there are, as far as a 2 KiB file.
TEST_F(ScoreFile, AFileLongerThanItsSixtyAnswersIsReadAndTheRestIgnored) {
    // The last answer differs from the others and from the surplus 4s, so a shift by one digit or
    // an overrun would show in answers[58] or answers[59].
    const std::string answers = std::string(59, '2') + "3";
    for (std::size_t extra : {std::size_t{1}, std::size_t{1100}, std::size_t{2048}}) {
        write_file(score_file_name,
                   "Bo\r\n1200\r\n1200\r\n1\r\n99\r\n" + answers + std::string(extra, '4'));
        ScoreRecord record;
        read_scores(record, ScoreRead::whole);
        EXPECT_EQ(record.time_left, 1200) << extra;
        EXPECT_EQ(record.answers[58], 2) << extra;
        EXPECT_EQ(record.answers[59], 3) << extra;
    }
}

TEST_F(ScoreFile, TheMenuReadsOnlyTheFirstFiveLines) {
    write_file(score_file_name, "Bo\r\n3000\r\n3000\r\n4\r\n99\r\n5555");
    ScoreRecord record;
    // The file does hold answers, so the 0 below shows that this kind of read stops before them.
    read_scores(record, ScoreRead::name_and_status);
    EXPECT_EQ(record.mode_status, 4);
    EXPECT_EQ(record.answers[0], 0);
}

TEST_F(ScoreFile, MalformedNumbersKeepTheirFields) {
    // The file ends before the third line, the one that supplies the time, so time_left keeps the
    // 77 set beforehand and the status its initial 0.
    write_file(score_file_name, "Bo\r\nabc\r\n");
    ScoreRecord record;
    record.time_left = 77;
    read_scores(record, ScoreRead::whole);
    EXPECT_EQ(record.time_left, 77);
    EXPECT_EQ(record.mode_status, 0);
}

TEST_F(ScoreFile, MissingOrEmptyFilesStopTheReader) {
    ScoreRecord record;
    EXPECT_EQ(exit_status_of([&] { read_scores(record, ScoreRead::whole); }), 99);
    EXPECT_EQ(pc.row_text(0).substr(0, 35), "ERROR : can't open file READ_SCORES");
    write_file(score_file_name, "");
    // Puts the cursor back at the top, so that the second message lands on row 0, where it is
    // checked.
    vpc::bios_set_cursor(0, 0);
    EXPECT_EQ(exit_status_of([&] { read_scores(record, ScoreRead::name_and_status); }), 99);
    EXPECT_EQ(pc.row_text(0).substr(0, 29), "ERROR : I/O error READ_SCORES");
}

// Under the test rule the status becomes 1, or 4 once question 60 has an answer or the time has
// expired. The tutorial rule gives 5, or 8 once question 60 is answered. With as_set the record's
// own status is written.
TEST_F(ScoreFile, TheWritersSetTheModeStatus) {
    struct Case {
        ScoreStatus rule;
        std::int16_t question_60;
        bool expired;
        int status;
    };
    for (Case c : {Case{ScoreStatus::test, 0, false, 1}, Case{ScoreStatus::test, 9, false, 4},
                   Case{ScoreStatus::test, 0, true, 4}, Case{ScoreStatus::tutorial, 0, false, 5},
                   Case{ScoreStatus::tutorial, 2, false, 8}}) {
        ScoreRecord record = fresh_scores("X\n");
        record.answers[59] = c.question_60;
        record.time_left = 59;
        write_scores(record, c.rule, c.expired);
        const std::string bytes = read_whole_file(score_file_name);
        EXPECT_EQ(bytes.substr(0, 18), "X\r\n0059\r\n0059\r\n" + std::to_string(c.status) + "\r\n")
            << c.status;
    }
}

// A real full disk: the kernel refuses to let the file grow past the size limit.
TEST_F(ScoreFile, AFailedWriteLeavesTheOldFileAsItWas) {
    write_file(score_file_name, fresh_bytes);
    ScoreRecord record = fresh_scores("A much longer student name\n");
    record.answers.fill(3);
    // By default this signal ends the process; when it is ignored, the write past the limit fails
    // with an error the writer can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit tiny = saved;
    // Only the soft limit is lowered, because an ordinary process cannot raise its hard limit
    // again. 40 bytes is less than the sixty answers alone need, so the write must fail.
    tiny.rlim_cur = 40;
    setrlimit(RLIMIT_FSIZE, &tiny);
    const int status = exit_status_of([&] { write_scores(record, ScoreStatus::test); });
    // Restored before the checks, so that nothing after this point runs under the 40-byte limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(status, 99);
    EXPECT_EQ(pc.row_text(0).substr(0, 30), "ERROR : I/O error WRITE_SCORES");
    // A writer that emptied the old file before writing the new bytes would fail here.
    EXPECT_EQ(read_whole_file(score_file_name), fresh_bytes);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("."))
        ++files;
    EXPECT_EQ(files, 1);  // no half-written file left beside it
}

TEST_F(ScoreFile, AFolderThatTakesNoFileStopsTheWriter) {
    std::filesystem::create_directory("gone");
    std::filesystem::current_path("gone");
    // The process now stands in a deleted folder, where no file can be created. Unlike removed
    // write permission, this stops a privileged user too.
    std::filesystem::remove(std::filesystem::current_path());
    ScoreRecord record = fresh_scores("X\n");
    EXPECT_EQ(exit_status_of([&] { write_scores(record, ScoreStatus::as_set); }), 99);
    EXPECT_EQ(pc.row_text(0).substr(0, 36), "ERROR : can't open file WRITE_SCORES");
}

// Names the writer once wrote so that the next read shifted the time, the status and the answers.
TEST_F(ScoreFile, WhatIsWrittenReadsBackToTheSameRecord) {
    struct Case {
        const char* why;
        std::string file;
        std::string name_line;  // as the written file holds it
    };
    const std::string rest = "\r\n0059\r\n0059\r\n1\r\n99\r\n" + std::string(30, '3');
    const Case cases[] = {
        {"a NUL in the name", std::string("An\0n Lee", 8) + rest, "An\r\n"},
        {"a 26-character name line", "ABCDEFGHIJKLMNOPQRSTUVWXYZ" + rest,
         "ABCDEFGHIJKLMNOPQRSTUV\r\n"},
        {"CR-only line ends", "Ann Lee\r0059\r0059\r1\r99\r" + std::string(30, '3'),
         "Ann Lee\r0059\r0059\r1\r99\r\n"},
        {"no line at all after the name", "Ann Lee", "Ann Lee\r\n"},
    };
    for (const Case& c : cases) {
        write_file(score_file_name, c.file);
        ScoreRecord record;
        read_scores(record, ScoreRead::whole);
        write_scores(record, ScoreStatus::test);
        const std::string written = read_whole_file(score_file_name);
        EXPECT_EQ(written.substr(0, c.name_line.size()), c.name_line) << c.why;
        ScoreRecord again;
        read_scores(again, ScoreRead::whole);
        // The file holds the name as fitted for writing, so the name read first gets the same
        // fitting before the two are compared.
        fit_score_name(record.student_name);
        EXPECT_EQ(std::string(again.student_name), std::string(record.student_name)) << c.why;
        EXPECT_EQ(again.time_left, record.time_left) << c.why;
        // For the file with only a name, the status read is the initial 0 and the one written is
        // 1, so this holds only because write_scores also stores the status in the record.
        EXPECT_EQ(again.mode_status, record.mode_status) << c.why;
        EXPECT_EQ(again.spare_number, record.spare_number) << c.why;
        EXPECT_EQ(again.answers, record.answers) << c.why;
        write_scores(again, ScoreStatus::test);
        EXPECT_EQ(read_whole_file(score_file_name), written) << c.why;
    }
}

TEST_F(ScoreFile, TheWriterGoesThroughALinkAndKeepsThePermissionBits) {
    namespace fs = std::filesystem;
    ScoreRecord record = fresh_scores("Ann Lee\n");
    write_scores(record, ScoreStatus::as_set);
    EXPECT_EQ(fs::status(score_file_name).permissions(),
              fs::perms::owner_read | fs::perms::owner_write)
        << "a new file holds a name and answers: the student's alone";

    // Group read is a bit a new file does not get, so finding it after the next write shows the
    // mode was carried over.
    fs::permissions(score_file_name,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    write_scores(record, ScoreStatus::test);
    EXPECT_EQ(fs::status(score_file_name).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    fs::create_directory("kept");
    fs::rename(score_file_name, "kept/scores.dat");
    fs::create_symlink("kept/scores.dat", score_file_name);
    // Changes the contents, so that the comparison below fails if the link's target was not
    // written.
    record.answers[0] = 4;
    write_scores(record, ScoreStatus::test);
    // Renaming a new file over the link would have left a regular file here.
    EXPECT_TRUE(fs::is_symlink(score_file_name));
    EXPECT_EQ(read_whole_file("kept/scores.dat"), score_file_bytes(record));
    EXPECT_EQ(fs::status("kept/scores.dat").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ScoreFile, AFileThatMayNotBeWrittenIsNotReplaced) {
    write_file(score_file_name, fresh_bytes);
    // The folder still accepts new files, so replacing this one by a rename would succeed; the
    // writer has to heed the file's own permissions.
    std::filesystem::permissions(score_file_name, std::filesystem::perms::owner_read |
                                                      std::filesystem::perms::group_read |
                                                      std::filesystem::perms::others_read);
    ScoreRecord record = fresh_scores("Bo Chen\n");
    EXPECT_EQ(exit_status_of([&] { write_scores(record, ScoreStatus::test); }), 99);
    EXPECT_EQ(pc.row_text(0).substr(0, 36), "ERROR : can't open file WRITE_SCORES");
    EXPECT_EQ(read_whole_file(score_file_name), fresh_bytes);
}

}  // namespace

}  // namespace zol
