// Test Mode and Tutorial Mode killed in the middle of a run, after some confirmed answers: the
// score file holds every answer confirmed before the kill, a time left the run could have had,
// and is whole. At most the answer being given when the kill comes is lost.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "tests/robustness/pty_session.h"
#include "tests/robustness/suite_folder.h"

namespace zol {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Program {
    const char* name;
    const char* path;
    const char* answer_keys;  // confirms the first choice and goes on to the next question
    char stored_code;         // what those keys store
    int status;               // the mode status of a run that stops before question 60
    bool clock_runs;
};

const Program test_mode{"Test Mode", ZL2_M, "\r", '9', 1, true};
const Program tutorial_mode{"Tutorial Mode", ZL2_MT, "\r ", '1', 5, false};

// The whole file of a run that has confirmed `answers` questions from a fresh file, or "" when
// the bytes are no such file.
std::string file_with(int answers, int time_left, const Program& program) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%04d\r\n%04d\r\n%d\r\n%02d\r\n", time_left, time_left,
                  program.status, 99);
    return "Robin\r\n" + std::string(numbers) + std::string(answers, program.stored_code) +
           std::string(60 - answers, '0');
}

// How many answers the file holds, when it is whole and its time left lies within the seconds
// the run has had; -1 otherwise.
int answers_in(const std::string& bytes, const Program& program, int seconds_run) {
    for (int answers = 0; answers <= 60; ++answers) {
        for (int spent = 0; spent <= (program.clock_runs ? seconds_run + 1 : 0); ++spent) {
            if (bytes == file_with(answers, 3600 - spent, program)) {
                return answers;
            }
        }
    }
    return -1;
}

class AnswersKept : public ::testing::TestWithParam<const Program*> {
  protected:
    suite::TemporaryFolder folder{"zol-kept"};
};

TEST_P(AnswersKept, AKillLosesAtMostTheAnswerBeingGiven) {
    const Program& program = *GetParam();
    const fs::path score_path = folder.path() / "sm_zol.dat";
    std::mt19937 random(std::random_device{}());
    int runs = 0, kept = 0;
    suite::fill_folder(folder.path());
    for (int run = 0; run < 4; ++run) {
        suite::write_bytes(score_path, suite::fresh_score_bytes());
        const int confirmed = std::uniform_int_distribution<int>(1, 5)(random);
        PtySession session(folder.path(), program.path, {"ZOL_GRAPHICS=none"});
        const auto started = Clock::now();
        ASSERT_TRUE(session.wait_for("ZOL MATH", 5000)) << session.output();
        session.pump(2);
        session.send(" ");
        for (int k = 0; k < confirmed; ++k) {
            session.send(program.answer_keys);
        }
        // Each confirmed answer is on disk before the next key is read.
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < until &&
               answers_in(suite::read_bytes(score_path), program, 60) != confirmed) {
            session.pump(5);
        }
        // One more answer under way: the kill comes a random moment after its keys.
        session.send(program.answer_keys);
        session.pump_until(
            Clock::now() +
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(random)));
        session.kill(SIGKILL);
        session.wait_exit(5000);
        const int seconds_run = static_cast<int>(
            std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started).count());
        const std::string bytes = suite::read_bytes(score_path);
        const int held = answers_in(bytes, program, seconds_run);
        ++runs;
        EXPECT_TRUE(held == confirmed || held == confirmed + 1)
            << program.name << ": " << confirmed << " answers confirmed before the kill, the file "
            << "holds:\n"
            << bytes;
        kept += held >= confirmed ? 1 : 0;
    }
    std::printf("%s: %d runs killed after 1 to 5 confirmed answers, %d kept them all\n",
                program.name, runs, kept);
}

INSTANTIATE_TEST_SUITE_P(Programs, AnswersKept, ::testing::Values(&test_mode, &tutorial_mode),
                         [](const ::testing::TestParamInfo<const Program*>& param_info) {
                             return std::string(param_info.param->clock_runs ? "Test" : "Tutorial");
                         });

}  // namespace

}  // namespace zol
