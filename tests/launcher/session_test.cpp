// One suite session a folder, with real launchers and the real programs: a second start in the
// same folder, by the launcher or a program alone, says so and ends without touching the score
// file; the lock goes with the session that held it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/folder_lock.h"
#include "tests/launcher/launcher_fixture.h"
#include "tests/robustness/pty_session.h"

namespace zol {

namespace {

const std::string score_bytes = "Kim\r\n0420\r\n0420\r\n1\r\n99\r\n" + std::string(60, '3');
const std::string program_refusal =
    "ZOL MATH is already running in this folder; go back to that window, or end it there first.\n";

bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class Session : public Launcher {
  protected:
    void SetUp() override {
        Launcher::SetUp();
        fs::create_directories(home());
        write_file((home() / "sm_zol.dat").string(), score_bytes);
    }
    std::string launcher_refusal() const {
        return "ZOL MATH is already running in " + home().string() +
               "; go back to that window, or end it there first.\n";
    }
    // A real program started by hand in the student's folder, without a terminal; `shell`
    // comes before the program and `redirections` after it.
    Outcome program_alone(const char* program, const std::string& shell = "",
                          const std::string& redirections = "") const {
        const fs::path err = folder.path() / "program.err";
        const std::string line = "cd '" + home().string() + "' && " + shell + " '" +
                                 std::string(program) + "' exec </dev/null >/dev/null 2>'" +
                                 err.string() + "' " + redirections;
        const int raw = std::system(line.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, "", read_whole_file(err.string())};
    }
    // Whether some process holds the lock on the student's folder now.
    bool folder_locked() const {
        const int fd = open((home() / ".zolmath.lock").c_str(), O_RDONLY);
        if (fd < 0)
            return false;
        const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
        close(fd);
        return !free;
    }
    std::string score_file() const { return read_whole_file((home() / "sm_zol.dat").string()); }

    // A first session whose menu stays until it is let go. Should a check end the test early,
    // the session is let go before it is waited for.
    class HeldSession {
      public:
        explicit HeldSession(Session& test) : hold_(test.folder.path() / "hold") {
            write_file(hold_.string(), "");
            first_ = std::async(std::launch::async, [&test, hold = hold_] {
                return test.launch(test.zol_home() + " MENU_HOLD='" + hold.string() + "'", "", {},
                                   "first");
            });
        }
        HeldSession(const HeldSession&) = delete;
        HeldSession& operator=(const HeldSession&) = delete;
        ~HeldSession() {
            let_go();
            if (first_.valid())
                first_.wait();
        }
        void let_go() {
            std::error_code ignored;
            fs::remove(hold_, ignored);
        }
        Outcome ended() {
            let_go();
            return first_.get();
        }

      private:
        fs::path hold_;
        std::future<Outcome> first_;
    };
};

TEST_F(Session, ASecondStartInTheFolderEndsAndTheFirstGoesOn) {
    HeldSession first(*this);
    ASSERT_TRUE(eventually([&] { return lines_of(log.string()).size() == 1; }));

    Outcome second = launch(zol_home() + " GIVE_NAME=1", "", {}, "second");
    EXPECT_EQ(second.status, 4);
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(second.err, launcher_refusal());
    for (const char* program : {ZL2_M, ZM_SET, MENU}) {
        Outcome alone = program_alone(program);
        EXPECT_EQ(alone.status, 4) << program;
        EXPECT_EQ(alone.err, program_refusal) << program;
    }
    // A descriptor named as the lock counts only when it holds it.
    struct Pretence {
        std::string shell;
        std::string redirections;
    };
    for (const Pretence& p :
         {Pretence{"ZOL_LOCK_FD=0", ""}, Pretence{"ZOL_LOCK_FD=9", "9<.zolmath.lock"},
          Pretence{"ZOL_LOCK_FD=9x", "9<.zolmath.lock"}}) {
        Outcome alone = program_alone(ZL2_M, p.shell, p.redirections);
        EXPECT_EQ(alone.status, 4) << p.shell << " " << p.redirections;
        EXPECT_EQ(alone.err, program_refusal) << p.shell;
    }
    EXPECT_EQ(lines_of(log.string()).size(), 1u);  // only the first session's menu
    EXPECT_EQ(score_file(), score_bytes);

    const Outcome ended = first.ended();
    EXPECT_EQ(ended.status, 0) << ended.err;
    EXPECT_FALSE(folder_locked());
    Outcome again = launch(zol_home(), "", {}, "again");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(lines_of(log.string()).size(), 2u);
}

TEST_F(Session, AProgramStartedAloneHoldsTheFolderUntilItEnds) {
    {
        PtySession name_entry(home(), ZM_SET);
        ASSERT_TRUE(name_entry.started());
        ASSERT_TRUE(eventually([&] {
            name_entry.pump(5);
            return folder_locked();
        }));
        Outcome launcher = launch(zol_home());
        EXPECT_EQ(launcher.status, 4);
        EXPECT_EQ(launcher.err, launcher_refusal());
        Outcome other = program_alone(ZL2_MX);
        EXPECT_EQ(other.status, 4);
        EXPECT_EQ(other.err, program_refusal);
        EXPECT_FALSE(fs::exists(log));
        EXPECT_EQ(score_file(), score_bytes);
        // Killed, as a closed window or a crash ends it: the lock goes with the process.
        name_entry.kill(SIGKILL);
        EXPECT_NE(name_entry.wait_exit(10000), -1);
    }
    Outcome after = launch(zol_home());
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(lines_of(log.string()).size(), 1u);
}

// A folder, a FIFO or a link where the lock file belongs: the launcher and a program alike say
// which file is wrong at once, without waiting on the FIFO, and touch nothing.
TEST_F(Session, ALockFileThatIsNoPlainFileIsRefusedAtOnce) {
    const fs::path lock = home() / ".zolmath.lock";
    const std::string program_line =
        "ZOL MATH cannot lock this folder: .zolmath.lock is not a "
        "plain file; remove it, then start again.\n";
    const std::string launcher_line =
        "zolmath: " + lock.string() + " is not a plain file; remove it, then start again\n";
    write_file((folder.path() / "target").string(), "");
    const std::vector<std::pair<std::string, std::function<void()>>> spoilers = {
        {"folder", [&] { fs::create_directory(lock); }},
        {"fifo", [&] { ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0); }},
        {"link", [&] { fs::create_symlink(folder.path() / "target", lock); }},
        {"dangling link", [&] { fs::create_symlink(folder.path() / "nothing", lock); }},
    };
    for (const auto& [what, spoil] : spoilers) {
        fs::remove_all(lock);
        spoil();
        // A launcher or program that waited on the FIFO is ended by the timeout (status 124).
        const Outcome launcher = launch(zol_home() + " timeout 10");
        EXPECT_EQ(launcher.status, 1) << what;
        EXPECT_EQ(launcher.err, launcher_line) << what;
        for (const char* program : {ZL2_M, MENU}) {
            const Outcome alone = program_alone(program, "timeout 10");
            EXPECT_EQ(alone.status, 4) << what << " " << program;
            EXPECT_EQ(alone.err, program_line) << what << " " << program;
        }
        EXPECT_FALSE(fs::exists(log)) << what;
        EXPECT_EQ(score_file(), score_bytes) << what;
    }
}

// A FIFO swapped in for the lock file between the launcher's look at it and its open: the
// launcher still never waits on it. Each start either runs or refuses the file, as above.
TEST_F(Session, ALockFileSwappedForAFifoWhileTheLauncherStartsNeverHoldsItUp) {
    const fs::path lock = home() / ".zolmath.lock";
    const fs::path next = home() / ".zolmath.lock.next";
    const std::string launcher_line =
        "zolmath: " + lock.string() + " is not a plain file; remove it, then start again\n";
    std::atomic<bool> stop = false;
    // Renames put a FIFO and a plain file in place by turns, each whole at once.
    std::thread swapper([&] {
        for (bool fifo = true; !stop; fifo = !fifo) {
            if (fifo)
                mkfifo(next.c_str(), 0600);
            else
                write_file(next.string(), "");
            rename(next.c_str(), lock.c_str());
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    int refused = 0;
    int ran = 0;
    for (int start = 0; start < 20; ++start) {
        // A launcher that waited on the FIFO is ended by the timeout (status 124).
        const Outcome launcher = launch(zol_home() + " timeout 5");
        if (launcher.status == 1 && launcher.err == launcher_line)
            ++refused;
        else if (launcher.status == 0)
            ++ran;
        else
            ADD_FAILURE() << "start " << start << ": status " << launcher.status << ", "
                          << launcher.err;
    }
    stop = true;
    swapper.join();
    EXPECT_EQ(refused + ran, 20);
    EXPECT_EQ(score_file(), score_bytes);
}

// The lock file removed while a session runs: the folder itself is locked too, so a second
// start still finds the session and a new lock file it makes changes nothing.
TEST_F(Session, ALockFileRemovedDuringASessionStillKeepsASecondOneOut) {
    HeldSession first(*this);
    ASSERT_TRUE(eventually([&] { return lines_of(log.string()).size() == 1; }));
    for (int round = 0; round < 2; ++round) {  // the second round finds the lock file remade
        fs::remove(home() / ".zolmath.lock");
        Outcome second = launch(zol_home() + " GIVE_NAME=1", "", {}, "second");
        EXPECT_EQ(second.status, 4) << round;
        EXPECT_EQ(second.err, launcher_refusal()) << round;
        Outcome alone = program_alone(ZL2_M);
        EXPECT_EQ(alone.status, 4) << round;
        EXPECT_EQ(alone.err, program_refusal) << round;
    }
    EXPECT_EQ(lines_of(log.string()).size(), 1u);
    EXPECT_EQ(score_file(), score_bytes);
    EXPECT_EQ(first.ended().status, 0);
}

// The menu started by hand takes the lock itself; the programs it starts run under it.
TEST_F(Session, AProgramsOwnLockPassesToTheProgramsItStarts) {
    fs::current_path(home());
    ASSERT_EQ(vpc::lock_folder(), vpc::FolderLock::held);
    ASSERT_NE(std::getenv(vpc::folder_lock_variable), nullptr);
    EXPECT_EQ(launch(zol_home()).status, 4);
    {
        PtySession child(home(), ZM_SET);  // inherits the variable and the descriptor
        EXPECT_TRUE(child.wait_for("Clear Score File", 10000)) << child.output();
    }
    EXPECT_EQ(program_alone(ZL2_MX, "env -u ZOL_LOCK_FD").status, 4);
    EXPECT_EQ(score_file(), score_bytes);
}

}  // namespace

}  // namespace zol
