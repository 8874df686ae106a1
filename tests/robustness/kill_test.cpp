// The Test and Tutorial programs killed at random moments, many times over, most of them in the
// last milliseconds of a run, where the score file is written: whatever moment the kill comes,
// "sm_zol.dat" is the file from before the run or the complete file the run wrote, never a
// mixture, a truncated file or no file at all.
//
// Each run is driven as a student would end it quickly: the space bar on the instructions, Enter
// on the first open question (SKIP in Test Mode, the first choice in Tutorial Mode), which writes
// the file with that answer, then Esc, which writes it again. A run that is not killed makes the
// next run's "old" file.
//
// ZOL_KILL_SECONDS sets how long each program is killed (3 s by default).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "tests/robustness/pty_session.h"
#include "tests/robustness/suite_folder.h"

namespace zol {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;

struct Scores {
    std::string name = "Robin";
    int time_left = 3600;
    int mode_status = 0;
    std::string answers = std::string(60, '0');
};

// The file's bytes exactly as the design lays them out: CR LF line ends, no end after line 6.
std::string bytes_of(const Scores& s) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%04d\r\n%04d\r\n%d\r\n%02d\r\n", s.time_left,
                  s.time_left, s.mode_status, 99);
    return s.name + "\r\n" + numbers + s.answers;
}

struct Program {
    const char* name;
    const char* path;
    char stored_code;  // what Enter stores on a question without an answer
    int status;        // the mode status a run that stops before question 60 writes
    bool clock_runs;   // Test Mode takes the seconds spent off the time left
};

const Program test_mode{"Test Mode", ZL2_M, '9', 1, true};
const Program tutorial_mode{"Tutorial Mode", ZL2_MT, '1', 5, false};

double kill_seconds() {
    const char* text = std::getenv("ZOL_KILL_SECONDS");
    return text != nullptr && std::atof(text) > 0 ? std::atof(text) : 3.0;
}

class KillTest : public ::testing::TestWithParam<const Program*> {
  protected:
    void SetUp() override {
        suite::fill_folder(folder.path());
        score_path = folder.path() / "sm_zol.dat";
        suite::write_bytes(score_path, bytes_of(old_scores));
    }

    // The files a run can leave, given the file it started from: the old one, or the one its Esc
    // writes, with the first open question answered and, in Test Mode, up to two seconds spent.
    bool is_old_or_new(const std::string& bytes) const {
        if (bytes == bytes_of(old_scores)) {
            return true;
        }
        return new_scores_of(bytes).has_value();
    }

    std::optional<Scores> new_scores_of(const std::string& bytes) const {
        const Program& program = *GetParam();
        Scores next = old_scores;
        next.mode_status = program.status;
        next.answers[next.answers.find('0')] = program.stored_code;
        for (int spent = 0; spent <= (program.clock_runs ? 2 : 0); ++spent) {
            next.time_left = old_scores.time_left - spent;
            if (bytes == bytes_of(next)) {
                return next;
            }
        }
        return std::nullopt;
    }

    // Temporary files a killed writer left beside the score file; they are counted and removed.
    int remove_leftovers() {
        int count = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
            if (entry.path().filename().string().starts_with(".sm_zol.dat.")) {
                fs::remove(entry.path());
                ++count;
            }
        }
        return count;
    }

    // One run up to its end, or up to a kill `kill_after` after the keys were sent (before
    // them, when negative: counted from the start). A run that is not killed is watched for the
    // writer's temporary file; `write_seen` gets when it was first there and `ended` when the
    // program had ended, in microseconds from the keys.
    void run_once(std::optional<long> kill_after, int* exit_code, long* write_seen = nullptr,
                  long* ended = nullptr) {
        PtySession session(folder.path(), GetParam()->path, {"ZOL_GRAPHICS=none"});
        if (kill_after && *kill_after < 0) {
            session.pump_until(session.start_time() + microseconds(-*kill_after));
            session.kill(SIGKILL);
            session.wait_exit(5000);
            *exit_code = session.exit_code();
            return;
        }
        // The keys go once the instructions are up, so the terminal is in raw mode by then.
        EXPECT_TRUE(session.wait_for("ZOL MATH", 5000)) << session.output();
        session.pump(2);
        const auto keys_sent = Clock::now();
        session.send(" \r\x1b");
        if (kill_after) {
            session.pump_until(keys_sent + microseconds(*kill_after));
            session.kill(SIGKILL);
        }
        while (write_seen != nullptr && *write_seen < 0 && session.running() &&
               Clock::now() < keys_sent + std::chrono::seconds(5)) {
            session.pump_until(Clock::now() + microseconds(100));
            if (temporary_file_present()) {
                *write_seen =
                    std::chrono::duration_cast<microseconds>(Clock::now() - keys_sent).count();
            }
            session.wait_exit(0);
        }
        session.wait_exit(5000);
        if (ended != nullptr) {
            *ended = std::chrono::duration_cast<microseconds>(Clock::now() - keys_sent).count();
        }
        *exit_code = session.exit_code();
    }

    bool temporary_file_present() const {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
            if (entry.path().filename().string().starts_with(".sm_zol.dat."))
                return true;
        }
        return false;
    }

    suite::TemporaryFolder folder{"zol-kill"};
    fs::path score_path;
    Scores old_scores;
};

TEST_P(KillTest, ScoreFileIsAlwaysTheOldOrTheNewWholeFile) {
    const Program& program = *GetParam();

    // Runs that are not killed show when a run writes its file and what it writes.
    // The writes (after the answer, then at Esc) take from write_at to about end_at.
    long write_at = 1000000;
    long end_at = 0;
    for (int k = 0; k < 3; ++k) {
        int code = 0;
        long seen = -1;
        long ended = 0;
        run_once(std::nullopt, &code, &seen, &ended);
        if (seen >= 0)
            write_at = std::min(write_at, seen);
        end_at = std::max(end_at, ended);
        ASSERT_EQ(code, 157) << program.name << " did not end normally";
        const std::optional<Scores> written = new_scores_of(suite::read_bytes(score_path));
        ASSERT_TRUE(written.has_value()) << suite::read_bytes(score_path);
        old_scores = *written;
    }

    std::mt19937 random(std::random_device{}());
    int kills = 0, kept_old = 0, took_new = 0, mid_write = 0, ended_first = 0;
    const auto end = Clock::now() + std::chrono::duration<double>(kill_seconds());
    while (Clock::now() < end) {
        // A quarter of the kills fall anywhere in the run, start-up included; the rest within
        // a few milliseconds of the moment the runs seen began to write the file, where it is
        // written, renamed into place and the program ends.
        long at = 0;
        const int where = std::uniform_int_distribution<int>(0, 7)(random);
        if (where == 0) {
            at = -std::uniform_int_distribution<long>(1, 15000)(random);
        } else if (where == 1) {
            at = std::uniform_int_distribution<long>(0, write_at + 5000)(random);
        } else {
            at = std::uniform_int_distribution<long>(std::max(0L, write_at - 2000),
                                                     std::max(write_at + 4000, end_at))(random);
        }
        int code = 0;
        run_once(at, &code);
        ++kills;
        if (code == 157) {
            ++ended_first;
        }
        const bool left_temporary = remove_leftovers() > 0;
        mid_write += left_temporary ? 1 : 0;

        ASSERT_TRUE(fs::exists(score_path)) << "no score file after a kill at " << at << " us";
        const std::string bytes = suite::read_bytes(score_path);
        ASSERT_TRUE(is_old_or_new(bytes))
            << "after a kill at " << at << " us the score file holds:\n"
            << bytes << "\nexpected:\n"
            << bytes_of(old_scores);
        if (bytes == bytes_of(old_scores)) {
            ++kept_old;
        } else {
            ++took_new;
            old_scores = *new_scores_of(bytes);
        }
        // A fresh file again before the answers or the time run short.
        if (old_scores.answers.find('0') >= 50 || old_scores.time_left < 600) {
            old_scores = Scores{};
            suite::write_bytes(score_path, bytes_of(old_scores));
        }
    }

    std::printf(
        "%s: %d kills (a run starts writing %ld us after its keys): %d left the old file, "
        "%d the new one, %d in the middle of the write (a temporary file was left), "
        "%d came after the program had ended\n",
        program.name, kills, write_at, kept_old, took_new, mid_write, ended_first);
    RecordProperty("kills", kills);
    RecordProperty("mid_write", mid_write);
    // The kills must have fallen on both sides of the rename to prove anything.
    EXPECT_GT(kept_old, 0);
    EXPECT_GT(took_new, 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, KillTest, ::testing::Values(&test_mode, &tutorial_mode),
                         [](const ::testing::TestParamInfo<const Program*>& param_info) {
                             return std::string(param_info.param->clock_runs ? "Test" : "Tutorial");
                         });

}  // namespace

}  // namespace zol
