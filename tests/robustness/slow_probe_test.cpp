// A terminal that answers the graphics probe late, as over a slow link: the programs that ask it
// draw their first screen without waiting for the reply, and a key typed before the reply comes
// is kept for the program, not lost in the probe's gathering of the reply. A program that ends
// before the reply has come waits for it, so that the reply reaches neither the shell nor the
// program started next.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/robustness/pty_session.h"
#include "tests/robustness/suite_folder.h"

namespace zol {

namespace {

constexpr int reply_delay_ms = 600;

struct Program {
    const char* name;
    const char* path;
    const char* first_screen;  // text on the program's first screen
    const char* after_space;   // text on the screen the space bar leads to
};

const Program programs[] = {
    {"TestMode", ZL2_M, "TEST MODE", "QUESTION:"},
    {"ExplanationMode", ZL2_MX, "EXPLANATION MODE", "OPTION SELECTION"},
};

class SlowProbeTest : public ::testing::TestWithParam<Program> {};

TEST_P(SlowProbeTest, FirstScreenComesBeforeTheReplyAndEarlyKeysAreKept) {
    const Program& p = GetParam();
    suite::TemporaryFolder folder{"zol-probe"};
    suite::fill_folder(folder.path());
    PtySession session(folder.path(), p.path);
    session.answer_probe_after(reply_delay_ms);
    ASSERT_TRUE(session.wait_for(p.first_screen, 5000)) << session.output();
    EXPECT_EQ(session.probe_answered(), PtySession::Clock::time_point{})
        << "the first screen waited for the probe's reply";
    const std::size_t first_screen_end = session.output().size();
    session.send(" ");
    ASSERT_TRUE(session.wait_for(p.after_space, 5000, first_screen_end)) << session.output();
    EXPECT_NE(session.probe_answered(), PtySession::Clock::time_point{});
    session.kill(SIGHUP);
    session.wait_exit(3000);
}

INSTANTIATE_TEST_SUITE_P(ProgramsThatAsk, SlowProbeTest, ::testing::ValuesIn(programs),
                         [](const ::testing::TestParamInfo<Program>& param_info) {
                             return std::string(param_info.param.name);
                         });

TEST(SlowProbe, AProgramEndingBeforeTheReplyGivesTheTerminalBackAfterIt) {
    suite::TemporaryFolder folder{"zol-probe"};
    suite::fill_folder(folder.path());
    std::filesystem::remove(folder.path() / "zol_m.hlp");  // ends Test Mode at once
    PtySession session(folder.path(), ZL2_M);
    session.answer_probe_after(reply_delay_ms);
    ASSERT_NE(session.wait_exit(5000), -1);
    ASSERT_NE(session.probe_answered(), PtySession::Clock::time_point{}) << session.output();
    // The last bytes, the terminal given back and the error screen, come after the reply.
    EXPECT_GT(session.last_byte(), session.probe_answered());
    EXPECT_NE(session.output().find("HELP_FILE"), std::string::npos) << session.output();
}

}  // namespace

}  // namespace zol
