// The pseudo-terminal a student's suite runs on, with a stand-in launcher: the environment and
// size it gets, and a hang-up that ends the session only once every program has saved.
#include "server/pty_process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <filesystem>
#include <functional>

#include "tests/common/scratch_folder.h"

using namespace zol::server;
namespace fs = std::filesystem;

namespace {

// A launcher whose program, like the menu's children, outlives the launcher's own shell after
// the hang-up and takes a moment to save.
constexpr const char* slow_saver = R"(#!/bin/sh
echo "env: $TERM $ZOL_GRAPHICS $ZOL_HOME $(stty size) $PWD"
(trap 'sleep 1; echo saved > "$ZOL_HOME/saved"; exit 0' HUP; echo ready; while :; do sleep 0.1; done) &
wait
)";

bool run_until(boost::asio::io_context& io, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        io.restart();
        io.run_for(std::chrono::milliseconds(50));
    }
    return done();
}

}  // namespace

TEST(PtyProcess, RunsTheLauncherIn80x25WithItsEnvironmentAndEndsWhenEveryProgramHasGone) {
    ScratchFolder folder;
    const fs::path launcher = folder.path() / "zolmath";
    write_file(launcher.string(), slow_saver);
    chmod(launcher.c_str(), 0755);
    const fs::path home = folder.path() / "students" / "7";
    fs::create_directories(home);

    boost::asio::io_context io;
    std::string output;
    bool exited = false;
    bool saved_before_exit = false;
    PtyProcess::Handlers handlers;
    handlers.output = [&](std::string_view bytes) { output += bytes; };
    handlers.exited = [&](int) {
        exited = true;
        saved_before_exit = fs::exists(home / "saved");
    };
    const auto process = PtyProcess::start(
        io, LaunchPlan{launcher.string(), home.string(), {}, std::nullopt}, handlers);
    ASSERT_TRUE(process);
    ASSERT_TRUE(run_until(io, [&] { return output.find("ready") != std::string::npos; })) << output;
    EXPECT_NE(output.find("env: xterm-256color sixel " + home.string() + " 25 80 " + home.string()),
              std::string::npos)
        << output;

    process->hang_up();
    ASSERT_TRUE(run_until(io, [&] { return exited; }));
    EXPECT_TRUE(saved_before_exit) << "the session ended while a program was still saving";
}

// The launcher gets --test N for a chosen test of 1, 2 or 3 and no argument otherwise, so its
// own default (the test used last) stays.
TEST(PtyProcess, TheChosenTestIsTheLaunchersOnlyArgument) {
    ScratchFolder folder;
    const fs::path launcher = folder.path() / "zolmath";
    write_file(launcher.string(), "#!/bin/sh\necho \"arguments $#: $*.\"\n");
    chmod(launcher.c_str(), 0755);
    const struct {
        std::optional<int> test;
        const char* seen;
    } cases[] = {{std::nullopt, "arguments 0: ."},
                 {1, "arguments 2: --test 1."},
                 {3, "arguments 2: --test 3."},
                 {4, "arguments 0: ."},
                 {0, "arguments 0: ."}};
    for (const auto& c : cases) {
        boost::asio::io_context io;
        std::string output;
        bool exited = false;
        PtyProcess::Handlers handlers;
        handlers.output = [&](std::string_view bytes) { output += bytes; };
        handlers.exited = [&](int) { exited = true; };
        LaunchPlan plan{launcher.string(), folder.path().string(), {}, c.test};
        const auto process = PtyProcess::start(io, plan, handlers);
        ASSERT_TRUE(run_until(io, [&] { return exited; }));
        EXPECT_NE(output.find(c.seen), std::string::npos) << c.seen << " in " << output;
    }
}

TEST(PtyProcess, StartsOnlyAnAbsoluteRunnableLauncher) {
    boost::asio::io_context io;
    for (const char* launcher : {"zolmath", "", "/nonexistent/zolmath"}) {
        try {
            PtyProcess::start(io, LaunchPlan{launcher, "/tmp", {}, std::nullopt}, {});
            ADD_FAILURE() << "started " << launcher;
        } catch (const LaunchError& error) {
            EXPECT_NE(std::string(error.what()), "") << launcher;
        }
    }
}
