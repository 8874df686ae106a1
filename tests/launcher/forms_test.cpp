// The three practice tests: --test N runs form N in a folder of its own, the next plain start
// repeats the test used last, and the end of a session names the way to the others.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/launcher/launcher_fixture.h"

namespace zol {

namespace {

class Forms : public Launcher {
  protected:
    void SetUp() override {
        Launcher::SetUp();
        supply("intro.hlp", "the tour\r\n");
        supply("zollogo.pic", "logo");
        supply_form(2);
    }
    // Form N's own files, under share/zolmath/testN.
    void supply_form(int form) {
        const std::string dir = "test" + std::to_string(form) + "/";
        fs::create_directories(prefix / "share/zolmath" / dir);
        for (const char* bank : {"zolm05.dat", "zolm06.dat", "zolm07.dat", "zolm08.dat"})
            supply(dir + bank, "bank of test " + std::to_string(form) + "\r\n");
        supply(dir + "zm_zol.dat", "ZOL MATH TEST #" + std::to_string(form) + "\r\n");
        supply(dir + "menu1.hlp", "menu help of test " + std::to_string(form) + "\r\n");
    }
    std::string file(const fs::path& path) const { return read_whole_file(path.string()); }
};

TEST_F(Forms, TestTwoRunsInItsOwnFolderAndLeavesTestOnesFilesAsTheyWere) {
    // Test 1 in use: a score file and a lock of its own.
    ASSERT_EQ(launch(zol_home() + " GIVE_NAME=1").status, 0);
    const std::string test_one_scores = file(home() / "sm_zol.dat");
    fs::remove(log);

    const Outcome second = launch(zol_home() + " GIVE_NAME=1", "--test 2");
    EXPECT_EQ(second.status, 0) << second.err;
    const fs::path two = home() / "test2";
    const std::string here = fs::canonical(two).string();
    // First use there, then the menu, both in test2/.
    EXPECT_EQ(lines_of(log.string()),
              (std::vector<std::string>{"zm_set first-use " + here, "menu exec " + here}));
    EXPECT_EQ(file(two / "zolm05.dat"), "bank of test 2\r\n");
    EXPECT_EQ(file(two / "menu1.hlp"), "menu help of test 2\r\n");
    EXPECT_EQ(file(two / "zm_zol.dat"), "ZOL MATH TEST #2\r\n");
    // What all forms share comes from test 1's supplied folder.
    EXPECT_EQ(file(two / "intro.hlp"), "the tour\r\n");
    EXPECT_EQ(file(two / "zollogo.pic"), "logo");
    EXPECT_TRUE(fs::exists(two / ".zolmath.lock"));
    EXPECT_TRUE(fs::is_symlink(two / "menu"));
    EXPECT_FALSE(fs::exists(two / "test2"));
    EXPECT_EQ(file(home() / "sm_zol.dat"), test_one_scores);
    EXPECT_EQ(file(home() / "zolm05.dat"), "a bank\r\n");
    // The way back is named as the session ends.
    EXPECT_NE(second.out.find("That was practice test 2; "), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("--test 1 starts another."), std::string::npos) << second.out;

    // A plain start repeats test 2, and --test 1 goes back to the folder itself.
    fs::remove(log);
    EXPECT_EQ(launch(zol_home()).status, 0);
    EXPECT_EQ(lines_of(log.string()), (std::vector<std::string>{"menu exec " + here}));
    fs::remove(log);
    const Outcome back = launch(zol_home(), "--test=1");
    EXPECT_EQ(back.status, 0);
    EXPECT_EQ(lines_of(log.string()),
              (std::vector<std::string>{"menu exec " + fs::canonical(home()).string()}));
    EXPECT_NE(back.out.find("That was practice test 1; "), std::string::npos) << back.out;
    EXPECT_NE(back.out.find("--test 2 starts another."), std::string::npos) << back.out;
    EXPECT_EQ(file(home() / "sm_zol.dat"), test_one_scores);
}

TEST_F(Forms, AWrongOrMissingTestIsRefusedBeforeAnythingIsMade) {
    struct Case {
        const char* arguments;
        int status;
        const char* message;
    } const cases[] = {
        {"--test 4", 2, "zolmath: there is no test '4'; the tests are 1, 2 and 3\n"},
        {"--test=x", 2, "zolmath: there is no test 'x'; the tests are 1, 2 and 3\n"},
        {"--test", 2, "zolmath: --test needs the test's number, 1, 2 or 3\n"},
        {"--test 3", 1, "zolmath: test 3 is not installed; it belongs in "},
    };
    for (const Case& c : cases) {
        const Outcome refused = launch(zol_home() + " GIVE_NAME=1", c.arguments);
        EXPECT_EQ(refused.status, c.status) << c.arguments;
        EXPECT_EQ(refused.err.rfind(c.message, 0), 0u) << c.arguments << ": " << refused.err;
        EXPECT_FALSE(fs::exists(log)) << c.arguments;
        EXPECT_FALSE(fs::exists(home() / "test3")) << c.arguments;
    }
    // A form without all its bank files is not offered either.
    supply_form(3);
    fs::remove(prefix / "share/zolmath/test3/zolm08.dat");
    EXPECT_EQ(launch(zol_home() + " GIVE_NAME=1", "--test 3").status, 1);
}

// With test 1 alone installed nothing more is said at the end.
TEST_F(Forms, WithOneTestInstalledTheEndSaysNothing) {
    fs::remove_all(prefix / "share/zolmath/test2");
    const Outcome only = launch(zol_home() + " GIVE_NAME=1");
    EXPECT_EQ(only.status, 0);
    EXPECT_EQ(only.out, "");
}

}  // namespace

}  // namespace zol
