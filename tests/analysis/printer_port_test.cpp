#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "analysis/analysis_run.h"
#include "formats/score_file.h"
#include "platform/keys.h"
#include "platform/printer.h"
#include "platform/vpc.h"
#include "support/program.h"
#include "tests/analysis/analysis_files.h"
#include "tests/analysis/spooler_backend.h"
#include "tests/common/scratch_folder.h"

#if defined(ZOL_HAVE_CUPS)
#include <cups/cups.h>
#endif

namespace zol::analysis {

namespace {

class PrinterPort : public ::testing::Test {
  protected:
    ScratchFolder folder;
};

TEST_F(PrinterPort, AFileIsReadyAndTakesTheReportAppended) {
    const std::string path = (folder.path() / "report.txt").string();
    ScopedSetting printer("ZOL_PRINTER", path.c_str());
    EXPECT_EQ(vpc::printer_port_status(), vpc::printer_ready);
    EXPECT_TRUE(vpc::printer_port_write("first\n"));
    EXPECT_TRUE(vpc::printer_port_write(std::string("line\nwith \0 byte\n", 17)));
    EXPECT_EQ(read_whole_file(path), std::string("first\nline\nwith \0 byte\n", 23));
}

// A name's letters are code page 437 on the screen and in the score file; the report file
// and the spooler read UTF-8.
TEST_F(PrinterPort, TheCodePagesUpperHalfIsPrintedInUtf8) {
    const std::string path = (folder.path() / "report.txt").string();
    ScopedSetting printer("ZOL_PRINTER", path.c_str());
    EXPECT_TRUE(
        vpc::printer_port_write("STUDENT: Jos\x82 N\xA3\xA4"
                                "ez\n\xB3\n"));
    EXPECT_EQ(read_whole_file(path), "STUDENT: Jos\u00e9 N\u00fa\u00f1ez\n\u2502\n");
}

// The report holds the student's name: a file made for it is the user's alone, while a file or
// device that was there keeps its own permissions.
TEST_F(PrinterPort, AReportFileItMakesIsTheUsersAloneAndAnOldOneKeepsItsMode) {
    const mode_t saved_umask = umask(022);
    write_file("shared.txt", "");
    chmod("shared.txt", 0664);
    for (const char* path : {"new_report.txt", "shared.txt"}) {
        ScopedSetting printer("ZOL_PRINTER", path);
        EXPECT_TRUE(vpc::printer_port_write("Robin\n")) << path;
    }
    umask(saved_umask);
    const auto mode = [](const char* path) {
        struct stat info {};
        EXPECT_EQ(stat(path, &info), 0) << path;
        return info.st_mode & 07777;
    };
    EXPECT_EQ(mode("new_report.txt"), 0600u);
    EXPECT_EQ(mode("shared.txt"), 0664u);
    EXPECT_EQ(read_whole_file("new_report.txt"), "Robin\n");
}

TEST_F(PrinterPort, APathThatCannotBeOpenedForAppendingIsNotSelected) {
    std::filesystem::create_directory("a_folder");
    write_file("read_only.txt", "kept");
    chmod("read_only.txt", 0444);
    const bool root = geteuid() == 0;  // root may write to a read-only file
    for (const char* path : {"no_such_folder/report.txt", "a_folder", "read_only.txt"}) {
        if (root && std::string(path) == "read_only.txt") {
            continue;
        }
        ScopedSetting printer("ZOL_PRINTER", path);
        EXPECT_EQ(vpc::printer_port_status(), vpc::printer_not_selected) << path;
        EXPECT_FALSE(vpc::printer_port_write("report\n")) << path;
    }
    EXPECT_EQ(read_whole_file("read_only.txt"), "kept");
    EXPECT_FALSE(std::filesystem::exists("no_such_folder"));
}

TEST_F(PrinterPort, AFifoWithoutAReaderIsNotSelectedInsteadOfHanging) {
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    ScopedSetting printer("ZOL_PRINTER", "pipe");
    EXPECT_EQ(vpc::printer_port_status(), vpc::printer_not_selected);
    EXPECT_FALSE(vpc::printer_port_write("report\n"));
}

TEST_F(PrinterPort, WithoutASettingOrASchedulerThereIsNoPrinter) {
    // An empty setting counts as none; the spooler is asked for, and here cannot be reached.
    ScopedSetting printer("ZOL_PRINTER", "");
    ScopedSetting server("CUPS_SERVER", (folder.path() / "no-scheduler.sock").c_str());
    ScopedSetting home("HOME", folder.path().c_str());
#if defined(ZOL_HAVE_CUPS)
    cupsSetServer(nullptr);  // the library keeps the server it read first
#endif
    EXPECT_EQ(vpc::printer_port_status(), vpc::printer_not_selected);
    EXPECT_FALSE(vpc::printer_port_write("report\n"));
    EXPECT_FALSE(std::filesystem::exists("no-scheduler.sock"));
#if defined(ZOL_HAVE_CUPS)
    cupsSetServer(nullptr);
#endif
}

// The program through the real port: F9 appends the report to the file, and a file that
// cannot be opened brings the message instead.
TEST_F(PrinterPort, TheProgramPrintsToTheFileThatTheSettingNames) {
    copy_shipped_help();
    write_file("zm_zol.dat", analysis_table_file(fixture_keys(), fixture_topics()));
    write_file(score_file_name, score_file("Ann Lee", fixture_keys()));
    const std::string path = (folder.path() / "printer.txt").string();
    ScopedSetting printer("ZOL_PRINTER", path.c_str());
    SpoolerBackend pc;
    pc.type(vpc::key::space);
    pc.type(vpc::key::f9);
    pc.type(vpc::key::f9);
    pc.type(vpc::key::escape);
    EXPECT_EQ(run_program(pc, plain_windows, analysis_main), -99);
    const std::string printed = read_whole_file(path);
    ASSERT_EQ(printed.size() % 2, 0u);
    const std::string one = printed.substr(0, printed.size() / 2);
    EXPECT_EQ(printed, one + one);
    const std::string head = "      ZOL MATH - [Score & Analysis]\n\nSTUDENT: Ann Lee\n\n\n";
    EXPECT_EQ(one.substr(0, head.size()), head);
    EXPECT_NE(one.find("   Percent Correct      = 100.0\n"), std::string::npos);

    // A path that cannot be opened, and a device that takes nothing (a full disk).
    for (const char* nowhere : {"no_such_folder/printer.txt", "/dev/full"}) {
        ScopedSetting setting("ZOL_PRINTER", nowhere);
        SpoolerBackend off;
        off.type(vpc::key::space);
        off.type(vpc::key::f9);
        EXPECT_THROW(run_program(off, plain_windows, analysis_main), vpc::InputExhausted);
        EXPECT_EQ(off.row_text(21).substr(28, 21), " PRINTER NOT SELECTED") << nowhere;
    }
}

// A scheduler that takes the connection and never answers: libcups alone would wait a minute
// for each request.
TEST_F(PrinterPort, AHungSchedulerIsNotSelectedWithinSeconds) {
#if defined(ZOL_HAVE_CUPS)
    const std::string socket_path = (folder.path() / "hung.sock").string();
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socket_path.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 16), 0);
    ScopedSetting printer("ZOL_PRINTER", nullptr);
    ScopedSetting server("CUPS_SERVER", socket_path.c_str());
    ScopedSetting home("HOME", folder.path().c_str());
    ScopedSetting dest("LPDEST", "zol");
    cupsSetServer(nullptr);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(vpc::printer_port_status(), vpc::printer_not_selected);
    EXPECT_FALSE(vpc::printer_port_write("report\n"));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(12));
    close(listener);
    cupsSetServer(nullptr);
#else
    GTEST_SKIP() << "built without the CUPS library";
#endif
}

}  // namespace

}  // namespace zol::analysis
