// The printer port against a real CUPS scheduler: a private cupsd with its own folders and
// socket, and one queue whose device is a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <string>
#include <thread>

#include "analysis/analysis_run.h"
#include "analysis/analysis_table.h"
#include "analysis/report_text.h"
#include "formats/score_file.h"
#include "platform/keys.h"
#include "platform/printer.h"
#include "platform/vpc.h"
#include "shared/score_io.h"
#include "support/program.h"
#include "tests/analysis/analysis_files.h"
#include "tests/analysis/spooler_backend.h"
#include "tests/common/scratch_folder.h"

#if defined(ZOL_HAVE_CUPS)
#include <cups/cups.h>
#endif

// Declared outside the namespaces, since inside them the name would mean another variable than the
// C library's. It hands the test's environment on to cupsd.
extern char** environ;

namespace zol::analysis {

namespace {

namespace fs = std::filesystem;

// Asks done again every 50 ms until it holds or the time is up. It is asked before the clock is
// looked at, so a condition that comes true during the last sleep still counts. The steady clock
// keeps the limit right when the system time is changed.
template <typename Done>
bool wait_until(Done done, int seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

#if defined(ZOL_HAVE_CUPS)

// Looks in fixed places, because the sbin folders are often not in a user's PATH. A null result
// makes SetUp skip the test.
const char* cupsd_path() {
    for (const char* path : {"/usr/sbin/cupsd", "/usr/local/sbin/cupsd", "/sbin/cupsd"})
        if (access(path, X_OK) == 0)
            return path;
    return nullptr;
}

// A PPD for a device that takes plain text: its one filter hands the document on unchanged,
// once a file "hold" in the folder is gone (so a test can keep a job processing), and writes
// the job's options to options.txt.
std::string text_ppd(const std::string& filter) {
    // The cupsFilter line gives the type taken, a cost of 0 and the program to run. The imageable
    // area is the whole A4 sheet, 595 by 842 points, so the PPD itself sets no margins.
    return "*PPD-Adobe: \"4.3\"\n"
           "*FormatVersion: \"4.3\"\n"
           "*FileVersion: \"1.0\"\n"
           "*LanguageVersion: English\n"
           "*LanguageEncoding: ISOLatin1\n"
           "*PCFileName: \"ZOLTEXT.PPD\"\n"
           "*Manufacturer: \"ZOL\"\n"
           "*Product: \"(Text file)\"\n"
           "*ModelName: \"ZOL text file\"\n"
           "*ShortNickName: \"ZOL text file\"\n"
           "*NickName: \"ZOL text file\"\n"
           "*PSVersion: \"(3010.000) 0\"\n"
           "*LanguageLevel: \"3\"\n"
           "*ColorDevice: False\n"
           "*DefaultColorSpace: Gray\n"
           "*FileSystem: False\n"
           "*Throughput: \"1\"\n"
           "*cupsFilter: \"text/plain 0 " +
           filter +
           "\"\n"
           "*OpenUI *PageSize/Page Size: PickOne\n"
           "*DefaultPageSize: A4\n"
           "*PageSize A4/A4: \"\"\n"
           "*CloseUI: *PageSize\n"
           "*DefaultImageableArea: A4\n"
           "*ImageableArea A4/A4: \"0 0 595 842\"\n"
           "*DefaultPaperDimension: A4\n"
           "*PaperDimension A4/A4: \"595 842\"\n";
}

class CupsScheduler : public ::testing::Test {
  protected:
    // The order matters: folders, settings and filter must be there before cupsd starts, and the
    // client is pointed at the socket only once that exists.
    void SetUp() override {
        const char* cupsd = cupsd_path();
        if (cupsd == nullptr) {
            // The skip leaves SetUp here and the test body is not run, but TearDown still is, with
            // cupsd_pid_ at 0.
            GTEST_SKIP() << "the CUPS scheduler cupsd is not installed (Debian: cups-daemon)";
        }
        root_ = folder_.path();
        // A filter that runs as another user has to be able to enter the folder and reach the
        // script.
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
        for (const char* sub : {"spool", "cache", "state", "tmp", "log", "home"})
            fs::create_directory(root_ / sub);
        socket_ = (root_ / "cups.sock").string();
        // The socket is the one place cupsd listens, so no network port is taken. The open policy
        // lets the tests add, pause and close the queue without a password. The file is written by
        // its bare name and given to cupsd by its full path, so the scratch folder must be the
        // current folder.
        write_file("cupsd.conf", "Listen " + socket_ +
                                     "\nBrowsing No\nLogLevel info\nDefaultPolicy open\n"
                                     "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                     "<Policy open>\n  <Limit All>\n    Order allow,deny\n"
                                     "    Allow all\n  </Limit>\n</Policy>\n");
        const std::string r = root_.string();
        // CUPS refuses file: devices unless FileDevice is on, and add_queue uses one. The other
        // entries keep the scheduler's spool, state and logs inside the scratch folder.
        write_file("cups-files.conf",
                   "ServerRoot " + r + "\nRequestRoot " + r + "/spool\nCacheDir " + r +
                       "/cache\nStateDir " + r + "/state\nTempDir " + r + "/tmp\nErrorLog " + r +
                       "/log/error_log\nAccessLog " + r + "/log/access_log\nPageLog " + r +
                       "/log/page_log\nFileDevice Yes\n");
        const std::string filter = r + "/passthrough";
        // CUPS passes the job's options as the fifth argument. The sixth is the document's file
        // name, and without it the document comes on standard input.
        write_file(filter, "#!/bin/sh\nwhile [ -e " + r +
                               "/hold ]; do sleep 0.1; done\n"
                               "printf '%s' \"$5\" > " +
                               r +
                               "/options.txt\n"
                               "if [ -n \"$6\" ]; then exec cat \"$6\"; else exec cat; fi\n");
        fs::permissions(filter, fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
        write_file("text.ppd", text_ppd(filter));
        // The filter records the job's options here; it may run as another user.
        write_file("options.txt", "");
        // The file is made beforehand and opened to everyone for writing, because another user
        // could not create it in a folder that only its owner may write to.
        fs::permissions(root_ / "options.txt", fs::perms::all & ~fs::perms::owner_exec &
                                                   ~fs::perms::group_exec &
                                                   ~fs::perms::others_exec);

        const std::string conf = r + "/cupsd.conf";
        const std::string files = r + "/cups-files.conf";
        // With -f cupsd stays in the foreground, so the process started here is the scheduler
        // itself and TearDown can stop it by its pid. The array points into conf and files, which
        // must live until the spawn.
        const char* argv[] = {cupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        const std::string log = r + "/log/cupsd.out";
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT, 0644);
        // Standard error joins standard output, so this has to follow the line that opens the log
        // as 1.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // posix_spawn returns the error number itself, with 0 for success.
        const int failed = posix_spawn(&cupsd_pid_, cupsd, &actions, nullptr,
                                       const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(failed, 0) << "cupsd could not be started";
        // A started process does not yet listen, and a request sent before the socket exists would
        // fail.
        ASSERT_TRUE(wait_until([&] { return fs::exists(socket_); }))
            << "cupsd did not open its socket: " << read_whole_file(log);

        // The client side sees only this scheduler and no user settings.
        settings_.emplace_back("CUPS_SERVER", socket_.c_str());
        settings_.emplace_back("CUPS_SERVERROOT", r.c_str());
        settings_.emplace_back("HOME", (r + "/home").c_str());
        settings_.emplace_back("LPDEST", nullptr);
        settings_.emplace_back("PRINTER", nullptr);
        settings_.emplace_back("ZOL_PRINTER", nullptr);
        // libcups remembers the server it first used. Clearing it after the settings are made has
        // it read CUPS_SERVER again.
        cupsSetServer(nullptr);
    }

    void TearDown() override {
        // The check is needed after a skip: kill with pid 0 would send the signal to the test's
        // own process group.
        if (cupsd_pid_ > 0) {
            kill(cupsd_pid_, SIGTERM);
            int status = 0;
            // Waits for the scheduler to end, so that it no longer uses the scratch folder when
            // that goes away with the fixture.
            waitpid(cupsd_pid_, &status, 0);
        }
        settings_.clear();
        // Comes after the settings are given back, so that a later test in this process does not
        // keep the server of this one.
        cupsSetServer(nullptr);
    }

    // The caller owns the request until it hands it to send. The URI only names the queue; the
    // connection goes to the socket in CUPS_SERVER.
    ipp_t* request(ipp_op_t op) const {
        ipp_t* req = ippNewRequest(op);
        ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                     "ipp://localhost/printers/zol");
        return req;
    }
    void send(ipp_t* req, const char* resource, const char* file = nullptr) const {
        // cupsDoFileRequest frees the request and returns the answer, which is deleted unread: the
        // outcome is taken from cupsLastError. The codes up to OK_CONFLICTING are the successful
        // ones.
        ippDelete(cupsDoFileRequest(CUPS_HTTP_DEFAULT, req, resource, file));
        ASSERT_LE(cupsLastError(), IPP_STATUS_OK_CONFLICTING) << cupsLastErrorString();
    }

    // A queue "zol" printing to the file out.txt, made the default destination.
    void add_queue() {
        ipp_t* req = request(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
        const std::string device = "file://" + (root_ / "out.txt").string();
        ippAddString(req, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, device.c_str());
        // A new CUPS queue starts out stopped and refusing jobs. It needs both this and the idle
        // state before the port can report it as ready.
        ippAddBoolean(req, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
        ippAddInteger(req, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
        send(req, "/admin/", (root_ / "text.ppd").c_str());
        // The port finds the queue as the default destination, since SetUp leaves no printer named
        // in the settings.
        send(request(IPP_OP_CUPS_SET_DEFAULT), "/admin/");
    }

    std::string printed() const { return read_whole_file((root_ / "out.txt").string()); }

    ScratchFolder folder_;
    fs::path root_;
    std::string socket_;
    pid_t cupsd_pid_ = 0;
    // A deque builds its elements in place and does not move them when it grows, so ScopedSetting
    // need not be movable.
    std::deque<ScopedSetting> settings_;
};

TEST_F(CupsScheduler, WithoutAQueueThereIsNoPrinter) {
    // The scheduler answers here but has no queue, which must give the same status as having no
    // scheduler at all.
    EXPECT_EQ(vpc::printer_port_status(), vpc::printer_not_selected);
    EXPECT_FALSE(vpc::printer_port_write("report\n"));
}

TEST_F(CupsScheduler, AnIdleQueueIsReadyAndTheReportArrivesByteForByte) {
    add_queue();
    EXPECT_EQ(vpc::printer_port_status(), vpc::printer_ready);

    copy_shipped_help();
    write_file("zm_zol.dat", analysis_table_file(fixture_keys(), fixture_topics()));
    write_file(score_file_name,
               score_file("Maria Lopez", answers_with_correct({1, 3, 12, 0, 7, 3})));
    SpoolerBackend pc;
    // The keys are laid in before the run: space goes on to the report, F9 prints it and Escape
    // ends the program.
    pc.type(vpc::key::space);
    pc.type(vpc::key::f9);
    pc.type(vpc::key::escape);
    ASSERT_EQ(run_program(pc, plain_windows, analysis_main), -99);
    // What the program printed is the report of the same two files, counted again here.
    AnalysisRun counted;
    read_scores(counted.scores, ScoreRead::whole);
    read_analysis_table(counted);
    count_answers(counted);
    const std::string expected = report_bytes(counted);
    // The job is printed after the program has handed it over, so the file fills later. Waiting
    // for at least the expected size also ends the wait when too much arrives, and the comparison
    // then fails.
    ASSERT_TRUE(wait_until([&] { return printed().size() >= expected.size(); }))
        << "the job did not arrive; the scheduler's log is in " << root_ / "log";
    EXPECT_EQ(printed(), expected);
    // The queue takes only text: the job asks for no side margins, so the lines fit.
    const std::string options = read_whole_file((root_ / "options.txt").string());
    EXPECT_NE(options.find("page-left=0"), std::string::npos) << options;
    EXPECT_NE(options.find("page-right=0"), std::string::npos) << options;
    // Checks the expected text itself for a known row, 1 right of 16, so that two equally wrong
    // reports cannot pass as a match.
    EXPECT_NE(expected.find("  Pre-Algebra                                       16         1"
                            "       6.3\n"),
              std::string::npos);
}

TEST_F(CupsScheduler, AQueueThatIsPrintingIsBusy) {
    add_queue();
    // The hold file must be there before the job is sent, or the filter could finish before the
    // busy state is seen.
    write_file((root_ / "hold").string(), "");
    ASSERT_TRUE(vpc::printer_port_write("first\n"));
    // The write returns while the job is still held, and the scheduler may take a moment to start
    // it.
    EXPECT_TRUE(wait_until([] { return vpc::printer_port_status() == vpc::printer_busy; }));
    fs::remove(root_ / "hold");
    EXPECT_TRUE(wait_until([] { return vpc::printer_port_status() == vpc::printer_ready; }));
    EXPECT_EQ(printed(), "first\n");
}

TEST_F(CupsScheduler, AStoppedOrRefusingQueueIsNotSelected) {
    add_queue();
    send(request(IPP_OP_PAUSE_PRINTER), "/admin/");
    EXPECT_EQ(vpc::printer_port_status(), vpc::printer_not_selected);
    // Resuming first shows that the pause alone caused the status, and leaves an idle queue for
    // the next step, where only the refusal of jobs counts.
    send(request(IPP_OP_RESUME_PRINTER), "/admin/");
    EXPECT_EQ(vpc::printer_port_status(), vpc::printer_ready);
    send(request(IPP_OP_CUPS_REJECT_JOBS), "/admin/");
    EXPECT_EQ(vpc::printer_port_status(), vpc::printer_not_selected);

    // The program shows the message and prints nothing.
    copy_shipped_help();
    write_file("zm_zol.dat", analysis_table_file(fixture_keys(), fixture_topics()));
    write_file(score_file_name, score_file("Ann Lee", fixture_keys()));
    SpoolerBackend pc;
    pc.type(vpc::key::space);
    pc.type(vpc::key::f9);
    // No Escape is typed, so the program asks for a key after its message and the backend throws.
    // The screen is left as it was, with the message on row 21.
    EXPECT_THROW(run_program(pc, plain_windows, analysis_main), vpc::InputExhausted);
    EXPECT_EQ(pc.row_text(21).substr(28, 21), " PRINTER NOT SELECTED");
    EXPECT_EQ(printed(), "");
}

#else

// A plain TEST, as the fixture class is not compiled in this branch. The skip keeps the gap
// visible in the test results.
TEST(CupsScheduler, NeedsTheCupsLibrary) {
    GTEST_SKIP() << "built without the CUPS library (Debian: libcups2-dev): the printer is only "
                    "the file or device that ZOL_PRINTER names";
}

#endif

}  // namespace

}  // namespace zol::analysis
