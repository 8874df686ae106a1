// The terminal a test starts goes with it: its server, every program in it (even one that
// ignores the hang-up, as a program stuck on a closed terminal would) and its socket.
#include "tests/journey/terminal_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/common/process_tree.h"
#include "tests/common/scratch_folder.h"

namespace zol {

namespace {

TEST(TerminalSession, EndsEverythingItStartedAndLeavesNoSocket) {
    if (std::string(ZOL_TMUX).empty())
        GTEST_SKIP() << "tmux is not installed";
    ScratchFolder folder;
    const std::string tag = "ends" + std::to_string(getpid());
    const std::string pid_file = (folder.path() / "pid").string();
    auto sockets = [&] {
        int found = 0;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
            found += entry.path().filename().string().rfind(tag, 0) == 0;
        return found;
    };
    pid_t survivor = 0;
    {
        TerminalSession session(
            tag, "trap '' HUP; sh -c 'echo $$ >" + pid_file + "; exec sleep 300' & wait");
        ASSERT_TRUE(session.wait_until(
            [&](const TerminalScreen&) { return !read_whole_file(pid_file).empty(); },
            std::chrono::seconds(10)));
        survivor = std::stoi(read_whole_file(pid_file));
        EXPECT_TRUE(process_running(survivor));
        EXPECT_EQ(sockets(), 1);
    }
    EXPECT_FALSE(process_running(survivor));
    EXPECT_EQ(sockets(), 0);
}

}  // namespace

}  // namespace zol
