// The window size check, in real terminals: a window smaller than 80 x 25 is asked to grow,
// and when it cannot (tmux), one line says what is needed and nothing starts.
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/journey/terminal_session.h"
#include "tests/launcher/launcher_fixture.h"

namespace zol {

namespace {

// Text without a line feed comes back whole, since find then gives npos and substr takes the rest.
std::string first_line(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

TEST_F(Launcher, AWindowSmallerThan80By25IsRefusedBeforeAnythingStarts) {
    if (std::string(ZOL_TMUX).empty())
        GTEST_SKIP() << "tmux is not installed";
    struct Case {
        int columns;
        int rows;
        std::string status;
    };
    // Three sizes fall short by rows or by columns, the fourth is the exact minimum. The expected
    // status carries a line feed because echo writes one.
    const Case cases[] = {{80, 24, "3\n"}, {79, 40, "3\n"}, {132, 20, "3\n"}, {80, 25, "0\n"}};
    const fs::path status = folder.path() / "status";
    for (const Case& c : cases) {
        const std::string size = std::to_string(c.columns) + " x " + std::to_string(c.rows);
        // A status file left by the last case would end the wait below at once with the old
        // result, and an old log or home folder would spoil the checks that neither exists.
        fs::remove(status);
        fs::remove(log);
        fs::remove_all(home());
        // The closing sleep keeps the terminal open after the launcher has ended, so that its text
        // can still be read.
        TerminalSession pane("window",
                             command_line(zol_home() + " GIVE_NAME=1 TERM=tmux-256color") +
                                 "; echo $? >'" + status.string() + "'; exec sleep 60",
                             c.columns, c.rows);
        // The shell creates the status file before echo fills it, so the wait is for content, not
        // for the file to exist.
        ASSERT_TRUE(pane.wait_until(
            [&](const TerminalScreen&) { return !read_whole_file(status.string()).empty(); },
            std::chrono::seconds(10)))
            << size;
        EXPECT_EQ(read_whole_file(status.string()), c.status) << size;
        if (c.status == "0\n") {
            EXPECT_EQ(lines_of(log.string()).size(), 2u);  // the name entry, then the menu
            continue;
        }
        const std::string line = first_line(pane.joined_text());
        EXPECT_EQ(line, "ZOL MATH needs a window of at least 80 columns and 25 rows; it has " +
                            size + ".")
            << size;
        // The message is 75 characters for 79 x 40 and 76 for 132 x 20.
        EXPECT_LT(line.size(), 80u) << "the line wraps in an 80-column window";
        EXPECT_FALSE(fs::exists(log)) << size;
        EXPECT_FALSE(fs::exists(home())) << size;
    }
}

// xterm, when its window operations are allowed, grows to 80 x 25 on the launcher's request,
// and the suite starts in it.
TEST_F(Launcher, AnXtermThatMayResizeItselfGrowsTo80By25) {
    if (std::string(ZOL_XVFB_RUN).empty() || std::string(ZOL_XTERM).empty())
        GTEST_SKIP() << "xterm and xvfb-run are not installed";
    const fs::path status = folder.path() / "status";
    const fs::path size = folder.path() / "size";
    const fs::path inside = folder.path() / "inside.sh";
    // The launcher's status is saved first, as the next command would replace it. Then stty
    // reports the size the terminal has after the launcher's run.
    write_file(inside.string(), command_line(zol_home() + " GIVE_NAME=1 TERM=xterm") +
                                    "\necho $? >'" + status.string() + "'\nstty size >'" +
                                    size.string() + "'\n");
    // The window opens one row short, so 25 rows can only come from a resize. The timeout bounds a
    // window that never closes.
    const std::string line = std::string("timeout 60 ") + ZOL_XVFB_RUN + " -a " + ZOL_XTERM +
                             " -xrm 'XTerm*allowWindowOps: true' -geometry 80x24 -e sh '" +
                             inside.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(line.c_str()), 0);
    EXPECT_EQ(read_whole_file(status.string()), "0\n");
    // stty prints rows before columns.
    EXPECT_EQ(read_whole_file(size.string()), "25 80\n");
    EXPECT_EQ(lines_of(log.string()).size(), 2u);
}

}  // namespace

}  // namespace zol
