/*
 * Runs the setup script as a child process on a make-believe machine and checks its exit status,
 * its messages and the packages it asks for. The fixture puts small shell scripts named
 * dpkg-query, sudo and apt-get ahead of the system's own on PATH, so nothing is installed. A test
 * hands run() the answers apt-get is to give, then reads the Outcome and the log of apt-get's
 * calls. The log is also the call counter that picks the next answer, so a second run in one test
 * needs the log removed first.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/common/scratch_folder.h"

namespace zol {

namespace {

namespace fs = std::filesystem;

// Counts line ends, so a last line without one is not counted; the apt-get log ends each call with
// one, which makes this the number of calls.
int lines_in(const std::string& text) {
    int lines = 0;
    for (const char c : text)
        lines += c == '\n';
    return lines;
}

// What one run left behind: its exit status, or -1 when it did not exit normally, and its two
// output streams kept apart so a test can tell a notice from an error.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// A machine where no package is installed yet: dpkg-query knows none, sudo runs the command,
// and apt-get logs what it was asked and answers as APT_SCRIPT's lines say, one a call
// ("lock": another package manager holds the lock; "fail": a package is unknown; else done).
class SetupMachine : public ::testing::Test {
  protected:
    void SetUp() override {
        bin = folder.path() / "bin";
        fs::create_directories(bin);
        stand_in("dpkg-query", "exit 1\n");
        stand_in("sudo", "exec \"$@\"\n");
        stand_in(
            "apt-get",
            "echo \"$*\" >> '" + log().string() +
                "'\n"
                "calls=$(wc -l < '" +
                log().string() +
                "')\n"
                "answer=$(sed -n \"${calls}p\" '" +
                script().string() +
                "')\n"
                "case $answer in\n"
                "  lock) echo 'E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by "
                "process 42 (unattended-upgr)' >&2; exit 100 ;;\n"
                "  fail) echo 'E: Unable to locate package cmake' >&2; exit 100 ;;\n"
                "esac\n");
    }
    // Writes an executable shell script into bin; without the owner's execute permission the PATH
    // search would pass over it and find the system's command.
    void stand_in(const std::string& name, const std::string& body) {
        write_file((bin / name).string(), "#!/bin/sh\n" + body);
        fs::permissions(bin / name, fs::perms::owner_all);
    }
    fs::path log() const { return folder.path() / "apt.log"; }
    fs::path script() const { return folder.path() / "apt.script"; }

    Outcome run(const std::string& answers, const std::string& argument) {
        write_file(script().string(), answers);
        const fs::path out = folder.path() / "out";
        const fs::path err = folder.path() / "err";
        // The environment is emptied, so settings of the machine running the tests cannot leak in.
        // bin comes first on PATH, while the ordinary tools the scripts use, such as wc and sed,
        // still come from the system folders. The short poll and wait keep the busy cases to a few
        // seconds.
        const std::string command = "env -i PATH='" + bin.string() +
                                    ":/usr/bin:/bin' ZOL_APT_LOCK_POLL=1 ZOL_APT_LOCK_WAIT=2 " +
                                    SETUP_MACHINE + " " + argument + " >'" + out.string() +
                                    "' 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_whole_file(out.string()),
                read_whole_file(err.string())};
    }

    ScratchFolder folder;
    fs::path bin;
};

TEST_F(SetupMachine, AStartInstallsOnlyWhatBuildingAndRunningNeed) {
    const Outcome run_set = run("", "--run");
    EXPECT_EQ(run_set.status, 0) << run_set.err;
    std::string asked = read_whole_file(log().string());
    // With line ends turned into blanks, a name at the end of a call also has a blank on each
    // side, so " g++ " matches the whole name and not part of a longer one.
    std::replace(asked.begin(), asked.end(), '\n', ' ');
    for (const char* needed : {"cmake", "g++", "libncurses-dev", "libcairo2-dev", "libcups2-dev"})
        EXPECT_NE(asked.find(std::string(" ") + needed + " "), std::string::npos) << needed;
    for (const char* tool : {"clang", "libgtest-dev", "lintian", "xvfb", "chromium", "nodejs",
                             "cups-daemon", "tmux", "libboost-dev"})
        EXPECT_EQ(asked.find(std::string(" ") + tool + " "), std::string::npos) << tool;

    fs::remove(log());
    const Outcome server = run("", "--server");
    EXPECT_EQ(server.status, 0) << server.err;
    // The line ends stay here, so these searches leave out the closing blank: libboost-dev may be
    // the last name of a call, and a longer name that begins with chromium counts too.
    const std::string server_asked = read_whole_file(log().string());
    EXPECT_NE(server_asked.find(" libboost-dev"), std::string::npos) << server_asked;
    EXPECT_EQ(server_asked.find(" chromium"), std::string::npos) << server_asked;
}

TEST_F(SetupMachine, ABusyPackageManagerIsWaitedForWithAMessage) {
    // The update finds the lock held once, then the install once.
    const Outcome waited = run("lock\n\nlock\n\n", "--run");
    EXPECT_EQ(waited.status, 0) << waited.err;
    EXPECT_EQ(waited.err, "");
    EXPECT_NE(waited.out.find("Another package manager (apt, or the system's updates) is busy; "
                              "waiting for it to finish...\n"),
              std::string::npos)
        << waited.out;
    // Two calls for the update and two for the install: each is refused once and then repeated.
    EXPECT_EQ(lines_in(read_whole_file(log().string())), 4);

    // Past the longest wait (2 s here) it says to try again once the other one has finished.
    fs::remove(log());
    const Outcome gave_up = run("lock\nlock\nlock\nlock\nlock\n", "--run");
    EXPECT_EQ(gave_up.status, 1);
    EXPECT_NE(gave_up.err.find("Another package manager has been busy for 2 seconds; run this "
                               "again once it has finished."),
              std::string::npos)
        << gave_up.err;
}

TEST_F(SetupMachine, AnyOtherFailureSaysWhatFailedAndWhatAptSaid) {
    // The empty first line lets the update through, and the second call, the install, fails.
    const Outcome failed = run("\nfail\n", "--run");
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("Could not install the packages ZOL MATH needs (apt-get install "
                              "failed):\n    E: Unable to locate package cmake\n"),
              std::string::npos)
        << failed.err;
    EXPECT_EQ(failed.err.find("Could not get lock"), std::string::npos);
}

}  // namespace

}  // namespace zol
