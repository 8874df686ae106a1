// What every data reader does with a file that is no file of its kind: a FIFO, a device, a
// folder, or more bytes than the format can hold.
#include "formats/data_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "formats/analysis_table.h"
#include "formats/help_file.h"
#include "formats/logo.h"
#include "formats/question_bank.h"
#include "formats/score_file.h"
#include "tests/common/scratch_folder.h"

namespace zol {

namespace {

namespace fs = std::filesystem;

struct Reader {
    const char* file_name;
    std::size_t limit;
    Beyond beyond;
    std::function<FileResult()> read;
};

std::array<Reader, 5> readers() {
    static HelpTable help{"zol_m.hlp", help_slots, std::make_unique<HelpLine[]>(help_slots)};
    static std::unique_ptr<BankLine[]> bank(new BankLine[bank_slots]());
    return {{
        {score_file_name, score_file_limit, Beyond::ignored,
         [] {
             ScoreRecord record;
             return read_score_file(record, ScoreRead::whole);
         }},
        {"zol_m.hlp", help_file_limit(help), Beyond::ignored, [] { return load_help_file(help); }},
        {"zolm05.dat", bank_file_limit, Beyond::ignored,
         [] {
             std::int16_t starts[16] = {};
             return load_bank_file(bank.get(), "zolm05.dat", starts);
         }},
        {analysis_table_file_name, analysis_table_limit, Beyond::ignored,
         [] {
             AnalysisTable table{};
             return read_analysis_table_file(analysis_table_file_name, table);
         }},
        {logo_file_name, logo_bytes, Beyond::ignored,
         [] {
             std::array<std::uint8_t, logo_bytes> picture{};
             return read_logo(logo_file_name, picture.data());
         }},
    }};
}

// Text lines of 70 characters and CR LF, cut to exactly `size` bytes.
std::string lines_of(std::size_t size) {
    std::string bytes;
    while (bytes.size() < size)
        bytes += std::string(70, 'x') + "\r\n";
    bytes.resize(size);
    return bytes;
}

class DataFile : public ::testing::Test {
  protected:
    ScratchFolder folder;
};

TEST_F(DataFile, OnlyARegularFileIsOpenedAndNothingWaitsOnAFifo) {
    alarm(20);  // a reader that waits on the FIFO would hang here; the alarm ends the test
    for (const Reader& r : readers()) {
        ASSERT_EQ(mkfifo(r.file_name, 0600), 0);
        EXPECT_EQ(r.read(), FileResult::cannot_open) << r.file_name << " as a FIFO";
        fs::remove(r.file_name);
        fs::create_symlink("/dev/zero", r.file_name);
        EXPECT_EQ(r.read(), FileResult::cannot_open) << r.file_name << " as /dev/zero";
        fs::remove(r.file_name);
        fs::create_directory(r.file_name);
        EXPECT_EQ(r.read(), FileResult::cannot_open) << r.file_name << " as a folder";
        fs::remove(r.file_name);
        // A link to a regular file is that file.
        write_file("target", lines_of(100));
        fs::create_symlink("target", r.file_name);
        EXPECT_EQ(r.read(), FileResult::ok) << r.file_name << " as a link";
        fs::remove(r.file_name);
    }
    alarm(0);
}

TEST_F(DataFile, NoMoreIsReadThanTheFormatHolds) {
    for (const Reader& r : readers()) {
        const FileResult beyond = r.beyond == Beyond::error ? FileResult::io_error : FileResult::ok;
        write_file(r.file_name, lines_of(r.limit));
        EXPECT_EQ(r.read(), FileResult::ok) << r.file_name << " at its limit";
        write_file(r.file_name, lines_of(r.limit + 1));
        EXPECT_EQ(r.read(), beyond) << r.file_name << " one byte beyond";

        // 2 GiB (sparse, so the test costs no disk) is read no further than the limit.
        const int fd = open(r.file_name, O_WRONLY | O_TRUNC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, off_t{2} << 30), 0);
        close(fd);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(r.read(), beyond) << r.file_name << " of 2 GiB";
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        fs::remove(r.file_name);
    }
}

TEST_F(DataFile, ThePictureRecordsBeyondTheLimitAreNotRead) {
    write_file("zolm01.g2", std::string(100, '\x01'));
    std::string bytes;
    EXPECT_EQ(read_data_file("zolm01.g2", 60, Beyond::ignored, bytes), FileResult::ok);
    EXPECT_EQ(bytes, std::string(60, '\x01'));
    EXPECT_EQ(read_data_file("zolm01.g2", 60, Beyond::error, bytes), FileResult::io_error);
    EXPECT_EQ(read_data_file("no_such_file", 60, Beyond::ignored, bytes), FileResult::cannot_open);
}

}  // namespace

}  // namespace zol
