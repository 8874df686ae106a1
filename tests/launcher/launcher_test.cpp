#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/common/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

std::vector<std::string> lines_of(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// An installed tree with the real launcher script and stand-ins for the programs: each writes
// "name arguments folder" to the log; the name entry writes a score file when the test says so.
class Launcher : public ::testing::Test {
  protected:
    void SetUp() override {
        prefix = folder.path() / "prefix";
        fs::create_directories(prefix / "bin");
        fs::create_directories(prefix / "libexec/zolmath");
        fs::create_directories(prefix / "share/zolmath");
        fs::copy_file(LAUNCHER_SCRIPT, prefix / "bin/zolmath");
        for (const char* name : {"menu", "intro", "zl2_m", "zl2_mx", "zl2_mt", "zol_ms"})
            stand_in(name, "");
        stand_in("zm_set",
                 "[ -n \"${GIVE_NAME:-}\" ] && printf 'Pat\\r\\n' > sm_zol.dat\n"
                 "exit ${ZM_SET_STATUS:-157}\n");
        stand_in("menu", "exit ${MENU_STATUS:-157}\n");
        supply("menu1.hlp", "menu help\r\n");
        supply("zolm05.dat", "a bank\r\n");
        log = folder.path() / "programs.log";
        student = folder.path() / "student";
        fs::create_directories(student);
    }

    void stand_in(const std::string& name, const std::string& body) {
        const fs::path file = prefix / "libexec/zolmath" / name;
        write_file(file.string(),
                   "#!/bin/sh\necho \"" + name + " $* $(pwd)\" >> \"$PROGRAMS_LOG\"\n" + body);
        fs::permissions(file, fs::perms::owner_all);
    }
    void supply(const std::string& name, const std::string& bytes) {
        write_file((prefix / "share/zolmath" / name).string(), bytes);
    }

    // Runs the launcher with a clean environment: HOME is the student's, plus the settings given.
    Outcome launch(const std::string& settings, const std::string& arguments = "",
                   const fs::path& command = {}) {
        const fs::path out = folder.path() / "out.txt";
        const fs::path err = folder.path() / "err.txt";
        const std::string line = "env -i PATH=/usr/bin:/bin HOME='" + student.string() +
                                 "' PROGRAMS_LOG='" + log.string() + "' " + settings + " '" +
                                 (command.empty() ? prefix / "bin/zolmath" : command).string() +
                                 "' " + arguments + " >'" + out.string() + "' 2>'" + err.string() +
                                 "' </dev/null";
        const int raw = std::system(line.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_whole_file(out.string()),
                read_whole_file(err.string())};
    }
    std::string zol_home() const { return "ZOL_HOME='" + (folder.path() / "home").string() + "'"; }
    fs::path home() const { return folder.path() / "home"; }

    ScratchFolder folder;
    fs::path prefix;
    fs::path log;
    fs::path student;
};

TEST_F(Launcher, HelpAndVersionAnswerAndStartNothing) {
    Outcome help = launch(zol_home(), "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: zolmath [--help] [--version]\n", 0), 0u);
    EXPECT_NE(help.out.find("ZOL_HOME"), std::string::npos);
    EXPECT_NE(help.out.find("~/.local/share}/zolmath"), std::string::npos);
    EXPECT_EQ(help.err, "");

    Outcome version = launch(zol_home(), "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("zolmath (ZOL MATH) ") + ZOL_VERSION + "\n");

    Outcome wrong = launch(zol_home(), "--colour");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(wrong.err,
              "zolmath: unknown option '--colour'\nTry 'zolmath --help' for more information.\n");

    EXPECT_FALSE(fs::exists(log));
    EXPECT_FALSE(fs::exists(home()));
}

TEST_F(Launcher, TheFirstStartTakesTheNameThenStartsTheMenu) {
    Outcome first = launch(zol_home() + " GIVE_NAME=1");
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.err, "");
    const std::string here = fs::canonical(home()).string();
    EXPECT_EQ(lines_of(log.string()),
              (std::vector<std::string>{"zm_set exec " + here, "menu exec " + here}));
    EXPECT_EQ(read_whole_file((home() / "menu1.hlp").string()), "menu help\r\n");
    EXPECT_EQ(read_whole_file((home() / "zolm05.dat").string()), "a bank\r\n");
    for (const char* name : {"menu", "intro", "zl2_m", "zl2_mx", "zl2_mt", "zol_ms", "zm_set"}) {
        EXPECT_TRUE(fs::is_symlink(home() / name)) << name;
        EXPECT_EQ(fs::canonical(home() / name), fs::canonical(prefix / "libexec/zolmath" / name))
            << name;
    }
}

TEST_F(Launcher, DecliningTheNameSaysHowToStartAgain) {
    Outcome declined = launch(zol_home());
    EXPECT_EQ(declined.status, 0);
    EXPECT_EQ(declined.out,
              "No name was entered, so ZOL MATH did not start; run zolmath again to enter your "
              "name.\n");
    EXPECT_EQ(lines_of(log.string()).size(), 1u);  // the name entry only, no menu
    EXPECT_FALSE(fs::exists(home() / "sm_zol.dat"));
}

TEST_F(Launcher, TheStudentsScoreFileIsNeverReplaced) {
    fs::create_directories(home());
    write_file((home() / "sm_zol.dat").string(), "Kim\r\n0420\r\n0420\r\n1\r\n99\r\n");
    write_file((home() / "menu1.hlp").string(), "an old help file\r\n");
    write_file((home() / "notes.txt").string(), "mine\n");
    supply("sm_zol.dat", "a score file that must not ship\r\n");
    Outcome later = launch(zol_home());
    EXPECT_EQ(later.status, 0);
    EXPECT_EQ(lines_of(log.string()),
              std::vector<std::string>{"menu exec " + fs::canonical(home()).string()});
    EXPECT_EQ(read_whole_file((home() / "sm_zol.dat").string()),
              "Kim\r\n0420\r\n0420\r\n1\r\n99\r\n");
    EXPECT_EQ(read_whole_file((home() / "menu1.hlp").string()), "menu help\r\n");
    EXPECT_EQ(read_whole_file((home() / "notes.txt").string()), "mine\n");
}

TEST_F(Launcher, TheFolderFollowsTheXdgDataDirectory) {
    struct Case {
        std::string settings;
        fs::path folder;
    };
    const fs::path xdg = folder.path() / "xdg";
    const Case cases[] = {
        {"XDG_DATA_HOME='" + xdg.string() + "'", xdg / "zolmath"},
        {"", student / ".local/share/zolmath"},
        {"XDG_DATA_HOME=relative/path", student / ".local/share/zolmath"},  // not valid: ignored
        {"XDG_DATA_HOME='" + xdg.string() + "' " + zol_home(), home()},
    };
    for (const Case& c : cases) {
        fs::remove(log);
        Outcome run = launch(c.settings + " GIVE_NAME=1");
        EXPECT_EQ(run.status, 0) << c.settings << run.err;
        EXPECT_TRUE(fs::exists(c.folder / "sm_zol.dat")) << c.settings;
        EXPECT_TRUE(fs::is_symlink(c.folder / "menu")) << c.settings;
        fs::remove_all(c.folder);
    }
    EXPECT_FALSE(fs::exists(prefix / "bin/relative"));
}

TEST_F(Launcher, ExitStatuses) {
    struct Case {
        std::string settings;
        int status;
        std::size_t programs_started;
    };
    const Case cases[] = {
        {"GIVE_NAME=1 MENU_STATUS=157", 0, 2},  // -99: the menu's ordinary end
        {"GIVE_NAME=1 MENU_STATUS=168", 0, 2},  // -88: Escape on the title screen
        {"GIVE_NAME=1 MENU_STATUS=99", 99, 2},  // a fatal error or a failed start
        {"ZM_SET_STATUS=99", 99, 1},            // the name entry's fatal error
    };
    for (const Case& c : cases) {
        fs::remove_all(home());
        fs::remove(log);
        Outcome run = launch(zol_home() + " " + c.settings);
        EXPECT_EQ(run.status, c.status) << c.settings;
        EXPECT_EQ(run.out, "") << c.settings;
        EXPECT_EQ(lines_of(log.string()).size(), c.programs_started) << c.settings;
    }
}

TEST_F(Launcher, ALinkToTheLauncherFindsTheInstalledTree) {
    fs::create_directories(student / "bin");
    fs::create_symlink(prefix / "bin/zolmath", student / "bin/zolmath");
    Outcome linked = launch(zol_home() + " GIVE_NAME=1", "", student / "bin/zolmath");
    EXPECT_EQ(linked.status, 0) << linked.err;
    EXPECT_EQ(lines_of(log.string()).size(), 2u);
}

TEST_F(Launcher, MissingProgramsAreReported) {
    fs::remove(prefix / "libexec/zolmath/menu");
    Outcome broken = launch(zol_home());
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.err.rfind("zolmath: the programs are missing from ", 0), 0u);
    EXPECT_FALSE(fs::exists(log));
}

// The real install rules: the launcher alone in bin, the programs off the PATH, the data shared.
TEST_F(Launcher, TheInstallRulesLayOutTheSuite) {
    const fs::path target = folder.path() / "installed";
    const std::string line = std::string("'") + ZOL_CMAKE + "' --install '" + ZOL_BINARY_DIR +
                             "' --prefix '" + target.string() + "' >/dev/null";
    ASSERT_EQ(std::system(line.c_str()), 0);
    std::vector<std::string> in_bin;
    for (const auto& entry : fs::directory_iterator(target / "bin"))
        in_bin.push_back(entry.path().filename().string());
    EXPECT_EQ(in_bin, std::vector<std::string>{"zolmath"});
    for (const char* program : {"menu", "zm_set", "intro"})
        EXPECT_TRUE(fs::exists(target / "libexec/zolmath" / program)) << program;
    for (const char* data : {"menu1.hlp", "intro.hlp", "zol_m.hlp", "zollogo.pic", "zolm01.g2"})
        EXPECT_EQ(read_whole_file((target / "share/zolmath" / data).string()),
                  read_whole_file((fs::path(ZOL_DATA_DIR) / data).string()))
            << data;
    EXPECT_FALSE(fs::exists(target / "share/zolmath/questions"));
    EXPECT_FALSE(fs::exists(target / "share/zolmath/figures"));
    EXPECT_FALSE(fs::exists(target / "share/zolmath/sm_zol.dat"));
}

}  // namespace
