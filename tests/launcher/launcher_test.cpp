#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/launcher/launcher_fixture.h"

namespace zol {

namespace {

TEST_F(Launcher, HelpAndVersionAnswerAndStartNothing) {
    Outcome help = launch(zol_home(), "--help");
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 can match at the start alone, so a result of 0 means that the text
    // begins with the usage line.
    EXPECT_EQ(
        help.out.rfind("Usage: zolmath [--test N] [--help] [--version] [--manual] [--man]\n", 0),
        0u);
    EXPECT_NE(help.out.find("  --test N    practise test N (1, 2 or 3)\n"), std::string::npos);
    EXPECT_NE(help.out.find("ZOL_HOME"), std::string::npos);
    EXPECT_NE(help.out.find("~/.local/share}/zolmath"), std::string::npos);
    // The newlines and the two blanks pin the manual's path to a line of its own, which is the
    // form the width check below skips.
    EXPECT_NE(help.out.find("\n  " + manual().string() + "\n"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("is smaller than 80 x 25, 4 when ZOL MATH is already running in the "
                            "folder"),
              std::string::npos)
        << help.out;
    // Every line but the manual's path (as long as the prefix makes it) fits 80 columns.
    std::istringstream lines(help.out);
    // Sizes are in bytes, so 80 is the limit in columns as long as the help stays plain ASCII.
    for (std::string line; std::getline(lines, line);) {
        if (line != "  " + manual().string()) {
            EXPECT_LE(line.size(), 80u) << line;
        }
    }
    EXPECT_EQ(help.err, "");

    Outcome version = launch(zol_home(), "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("zolmath (ZOL MATH) ") + ZOL_VERSION + "\n");

    Outcome wrong = launch(zol_home(), "--colour");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(wrong.err,
              "zolmath: unknown option '--colour'\nTry 'zolmath --help' for more information.\n");

    // One check serves the three launches above: none of them started a program, and none created
    // the data folder.
    EXPECT_FALSE(fs::exists(log));
    EXPECT_FALSE(fs::exists(home()));
}

TEST_F(Launcher, TheFirstStartTakesTheNameThenStartsTheMenu) {
    Outcome first = launch(zol_home() + " GIVE_NAME=1");
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.err, "");
    const std::string here = fs::canonical(home()).string();
    // The middle word is the argument the program was given: the name entry gets "first-use" and
    // the menu gets "exec". The order of the lines is the order of the starts.
    EXPECT_EQ(lines_of(log.string()),
              (std::vector<std::string>{"zm_set first-use " + here, "menu exec " + here}));
    EXPECT_EQ(read_whole_file((home() / "menu1.hlp").string()), "menu help\r\n");
    EXPECT_EQ(read_whole_file((home() / "zolm05.dat").string()), "a bank\r\n");
    for (const char* name : {"menu", "intro", "zl2_m", "zl2_mx", "zl2_mt", "zol_ms", "zm_set"}) {
        EXPECT_TRUE(fs::is_symlink(home() / name)) << name;
        // Both sides are resolved, so the check holds even if the scratch folder is itself reached
        // through a link.
        EXPECT_EQ(fs::canonical(home() / name), fs::canonical(prefix / "libexec/zolmath" / name))
            << name;
    }
}

// The line names the command as the student gave it: the path typed, the bare name the PATH
// found, or scripts/start, which says so.
TEST_F(Launcher, DecliningTheNameSaysHowToStartAgainWithTheCommandUsed) {
    // The settings come after the fixture's own on the env command line, so the PATH in the second
    // case replaces the default one and lets env find the bare name. ZOL_START_COMMAND takes
    // precedence over the path that was really run.
    struct Case {
        std::string settings;
        fs::path command;
        std::string named;
    };
    const fs::path script = prefix / "bin/zolmath";
    const Case cases[] = {
        {"", script, script.string()},
        {"PATH='" + (prefix / "bin").string() + ":/usr/bin:/bin'", "zolmath", "zolmath"},
        {"ZOL_START_COMMAND=scripts/start", script, "scripts/start"},
        {"ZOL_START_COMMAND=../zol/scripts/start", script, "../zol/scripts/start"},
    };
    for (const Case& c : cases) {
        fs::remove(log);
        Outcome declined = launch(zol_home() + " " + c.settings, "", c.command);
        EXPECT_EQ(declined.status, 0) << c.named;
        EXPECT_EQ(declined.out, "No name was entered, so ZOL MATH did not start; run " + c.named +
                                    " again to enter your name.\n");
        EXPECT_EQ(declined.err, "");
        EXPECT_EQ(lines_of(log.string()).size(), 1u);  // the name entry only, no menu
        EXPECT_FALSE(fs::exists(home() / "sm_zol.dat"));
    }
}

TEST_F(Launcher, TheStudentsFilesStayAndALeftoverSaveIsRemoved) {
    fs::create_directories(home());
    write_file((home() / "sm_zol.dat").string(), "Kim\r\n0420\r\n0420\r\n1\r\n99\r\n");
    // Differs from the supplied text on purpose, so the check below can tell a refreshed help file
    // from one left alone.
    write_file((home() / "menu1.hlp").string(), "an old help file\r\n");
    write_file((home() / "notes.txt").string(), "mine\n");
    // Close in name to the leftover below but without the leading dot, so it shows that the
    // clean-up does not take the student's own copies with it.
    write_file((home() / "sm_zol.dat.backup").string(), "Kim's own copy\r\n");
    // What a save cut short by a kill leaves: gone at the next start.
    write_file((home() / ".sm_zol.dat.Ab3xYz").string(), "Kim\r\n04");
    // Puts a score file among the supplied data, where a plain copy of the whole folder would
    // overwrite Kim's scores.
    supply("sm_zol.dat", "a score file that must not ship\r\n");
    Outcome later = launch(zol_home());
    EXPECT_EQ(later.status, 0);
    // The score file is already there, so the name entry is skipped and the menu is the one
    // program logged.
    EXPECT_EQ(lines_of(log.string()),
              std::vector<std::string>{"menu exec " + fs::canonical(home()).string()});
    EXPECT_EQ(read_whole_file((home() / "sm_zol.dat").string()),
              "Kim\r\n0420\r\n0420\r\n1\r\n99\r\n");
    EXPECT_EQ(read_whole_file((home() / "menu1.hlp").string()), "menu help\r\n");
    EXPECT_EQ(read_whole_file((home() / "notes.txt").string()), "mine\n");
    EXPECT_TRUE(fs::exists(home() / "sm_zol.dat.backup"));
    EXPECT_FALSE(fs::exists(home() / ".sm_zol.dat.Ab3xYz"));
}

TEST_F(Launcher, TheFolderFollowsTheXdgDataDirectory) {
    struct Case {
        std::string settings;
        fs::path folder;
    };
    const fs::path xdg = folder.path() / "xdg";
    // The order of precedence: ZOL_HOME beats XDG_DATA_HOME, and an absolute XDG_DATA_HOME beats
    // the folder under HOME.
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
        // The second and third cases lead to the same folder. Without this, the third would find
        // the second's score file and links and pass without having made them.
        fs::remove_all(c.folder);
    }
    EXPECT_FALSE(fs::exists(prefix / "bin/relative"));
}

TEST_F(Launcher, ExitStatuses) {
    // The programs end with negative codes, of which the shell sees the low eight bits: -99
    // becomes 256 - 99 = 157 and -88 becomes 168. The launcher turns these two into 0 and passes
    // 99 on unchanged.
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
        // A score file kept from the case before would make the launcher skip the name entry. The
        // counts of 2 would drop to 1, and the last case would not reach the name entry's failure
        // at all.
        fs::remove_all(home());
        fs::remove(log);
        Outcome run = launch(zol_home() + " " + c.settings);
        EXPECT_EQ(run.status, c.status) << c.settings;
        EXPECT_EQ(run.out, "") << c.settings;
        EXPECT_EQ(lines_of(log.string()).size(), c.programs_started) << c.settings;
    }
}

TEST_F(Launcher, WithoutHomeItSaysWhatToSetUnlessAnotherSettingNamesTheFolder) {
    const std::string no_home =
        "zolmath: HOME is not set, so there is no folder to work in; set HOME, or ZOL_HOME to "
        "the folder to use\n";
    struct Case {
        std::string settings;
        int status;
        std::string err;
    };
    // "env -u HOME" is a second env, run by the fixture's own, that takes HOME out again before
    // the launcher starts. "HOME=" leaves it set but empty, which must count as unset too.
    const Case cases[] = {
        {"env -u HOME", 1, no_home},
        {"HOME=", 1, no_home},
        {"XDG_DATA_HOME='" + (folder.path() / "xdg").string() + "' env -u HOME", 0, ""},
        {zol_home() + " env -u HOME", 0, ""},
    };
    for (const Case& c : cases) {
        fs::remove(log);
        Outcome run = launch("GIVE_NAME=1 " + c.settings);
        EXPECT_EQ(run.status, c.status) << c.settings;
        EXPECT_EQ(run.err, c.err) << c.settings;
        // Ties the two outcomes together: a refused start must leave no log, and an accepted one
        // must have run something.
        EXPECT_EQ(fs::exists(log), c.status == 0) << c.settings;
    }
    EXPECT_FALSE(fs::exists(student / ".local"));
}

// A disk that fills while the data is copied: the launcher says which file and leaves no
// half-written copy behind. A small tmpfs is the full disk where a mount namespace may be made;
// elsewhere a file-size limit stops the copy the same way.
TEST_F(Launcher, AFullDiskWhileCopyingLeavesNoTemporaryFile) {
    // 256 KiB is more than either limit below lets through, while the two small files the fixture
    // supplies still fit.
    supply("zolm06.dat", std::string(256 * 1024, 'x'));
    // The script mounts over this folder, so it must exist before the launcher runs.
    fs::create_directories(home());
    // Tries out whether this user may make a user and mount namespace, which containers and some
    // systems forbid.
    const bool namespaces = std::system("unshare -rm true 2>/dev/null") == 0;
    const fs::path script = folder.path() / "small_disk.sh";
    const fs::path listing = folder.path() / "listing";
    // The script takes the folder as its first argument and shifts it away, so "$@" is the
    // launcher's command. Status 125 marks a failed mount, which the check for 1 would catch.
    // Without a namespace, XFSZ is ignored so that a write over the limit fails with an error cp
    // can report, instead of a signal killing it. The listing is taken inside the script because
    // the tmpfs disappears with its namespace.
    write_file(script.string(),
               std::string("home=$1\nshift\n") +
                   (namespaces ? "mount -t tmpfs -o size=64k tmpfs \"$home\" || exit 125\n"
                               : "ulimit -f 64; trap '' XFSZ\n") +
                   "\"$@\"\nstatus=$?\nls -A \"$home\" >'" + listing.string() +
                   "'\nexit $status\n");
    const fs::path err = folder.path() / "full.err";
    const std::string line = std::string(namespaces ? "unshare -rm " : "") + "sh '" +
                             script.string() + "' '" + home().string() + "' " +
                             command_line(zol_home()) + " >/dev/null 2>'" + err.string() +
                             "' </dev/null";
    const int raw = std::system(line.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    // After cp's own line, which gives the reason.
    EXPECT_TRUE(read_whole_file(err.string())
                    .ends_with("\nzolmath: cannot copy zolm06.dat into " + home().string() + "\n"))
        << read_whole_file(err.string());
    // The two files copied before the failure stay, along with the lock. Neither a part of
    // zolm06.dat nor a link to a program is there, so the links had not been made when the copy
    // failed.
    EXPECT_EQ(lines_of(listing.string()),
              (std::vector<std::string>{".zolmath.lock", "menu1.hlp", "zolm05.dat"}));
    EXPECT_FALSE(fs::exists(log));  // nothing started
}

// A folder, a FIFO or a link to a folder where a supplied file or a program's link belongs: the
// launcher names it and ends, instead of copying into the folder or waiting on the FIFO.
TEST_F(Launcher, SomethingOtherThanAFileWhereASuppliedOneBelongsIsNamed) {
    // Each maker puts its obstacle at the path it is given, inside a data folder emptied
    // beforehand.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"menu1.hlp", [](const fs::path& p) { fs::create_directory(p); }},
        {"zolm05.dat", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"menu", [](const fs::path& p) { fs::create_directory(p); }},
        {"zl2_m", [&](const fs::path& p) { fs::create_directory_symlink(folder.path(), p); }},
    };
    for (const Case& c : cases) {
        fs::remove_all(home());
        fs::create_directories(home());
        const fs::path in_place = home() / c.name;
        c.make(in_place);
        // The settings stand before the launcher's path, so env runs timeout, which runs the
        // launcher. A launcher stuck on the FIFO would end with 124 after ten seconds and fail the
        // check for 1, instead of hanging the suite.
        Outcome run = launch(zol_home() + " GIVE_NAME=1 timeout 10");
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.err, "zolmath: " + in_place.string() + " is not a plain file, so " + c.name +
                               " cannot be put in its place; remove it, then start again\n")
            << c.name;
        EXPECT_FALSE(fs::exists(log)) << c.name;
        // symlink_status does not follow links, so the link to the scratch folder is left out
        // here; its target is not empty in any case. For the real folders, being empty shows that
        // nothing was copied into them.
        if (fs::is_directory(fs::symlink_status(in_place))) {
            EXPECT_TRUE(fs::is_empty(in_place)) << c.name;
        }
    }
}

// A folder the student may not write in (here read-only): one line that says so, status 1.
TEST_F(Launcher, AFolderThatCannotBeWrittenIsSaidAndEndsTheStart) {
    fs::create_directories(home());
    const bool namespaces = std::system("unshare -rm true 2>/dev/null") == 0;
    // Mode 555 does not stop root, so without a namespace the fallback would prove nothing for
    // that user.
    if (!namespaces && geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere and no mount namespace can make the folder read-only";
    const fs::path script = folder.path() / "read_only.sh";
    // With a namespace, the folder is bound onto itself and that mount is made read-only, which
    // holds even for the root user unshare maps to. Otherwise the write permission is taken away.
    write_file(script.string(), std::string("home=$1\nshift\n") +
                                    (namespaces ? "mount --bind \"$home\" \"$home\" && "
                                                  "mount -o remount,ro,bind \"$home\" || exit 125\n"
                                                : "chmod 555 \"$home\"\n") +
                                    "\"$@\"\n");
    const fs::path err = folder.path() / "read_only.err";
    const std::string line = std::string(namespaces ? "unshare -rm " : "") + "sh '" +
                             script.string() + "' '" + home().string() + "' " +
                             command_line(zol_home() + " GIVE_NAME=1") + " >/dev/null 2>'" +
                             err.string() + "' </dev/null";
    const int raw = std::system(line.c_str());
    // Undoes the chmod before any assertion can leave the test, so that the scratch folder can be
    // removed afterwards.
    fs::permissions(home(), fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_EQ(read_whole_file(err.string()),
              "zolmath: cannot write in the folder " + home().string() + "\n");
    EXPECT_TRUE(fs::is_empty(home()));
    EXPECT_FALSE(fs::exists(log));
}

TEST_F(Launcher, TheManualIsShownWhereItIsInstalled) {
    Outcome absent = launch(zol_home(), "--manual");
    EXPECT_EQ(absent.status, 1);
    EXPECT_EQ(absent.out, "");
    EXPECT_EQ(absent.err,
              "zolmath: the manual is not installed; it belongs at " + manual().string() + "\n");

    // The same launch is repeated with the file in place; its presence is the one thing that
    // changes between the two results.
    fs::create_directories(manual().parent_path());
    write_file(manual().string(), "%PDF-1.5\n");
    Outcome present = launch(zol_home(), "--manual");
    EXPECT_EQ(present.status, 0);
    EXPECT_EQ(present.out, manual().string() + "\n");
    EXPECT_EQ(present.err, "");
    EXPECT_FALSE(fs::exists(log));
    EXPECT_FALSE(fs::exists(home()));
}

// A mistyped ZOL_GRAPHICS is named, and the suite starts all the same (the terminal is asked).
TEST_F(Launcher, AnUnknownGraphicsSettingIsWarnedAbout) {
    const struct {
        const char* value;
        const char* warning;
    } cases[] = {
        {"sixel", ""},
        {"none", ""},
        {"", ""},
        {"sixl",
         "zolmath: ZOL_GRAPHICS=sixl is not one of sixel, kitty, symbols, blocks or none; "
         "the terminal is asked instead.\n"},
    };
    // The value is quoted on the command line, so the empty case really sets ZOL_GRAPHICS to
    // nothing, which must pass without a warning.
    for (const auto& c : cases) {
        fs::remove(log);
        const Outcome started = launch(zol_home() + " GIVE_NAME=1 ZOL_GRAPHICS='" + c.value + "'");
        EXPECT_EQ(started.status, 0) << c.value;
        EXPECT_EQ(started.err, c.warning) << c.value;
        EXPECT_EQ(lines_of(log.string()).size(), 2u) << c.value;
        // Makes the next case a first start again, so that two programs run and the expected count
        // stays 2.
        fs::remove(home() / "sm_zol.dat");
    }
}

// `man zolmath` finds the page only under a prefix on man's search path; --man shows it from
// wherever the tree was installed (a checkout's install/, say).
TEST_F(Launcher, TheManualPageIsShownFromTheInstalledTree) {
    const fs::path page = fs::canonical(prefix) / "share/man/man1/zolmath.1.gz";
    Outcome absent = launch(zol_home(), "--man");
    EXPECT_EQ(absent.status, 1);
    EXPECT_EQ(absent.err,
              "zolmath: the manual page is not installed; it belongs at " + page.string() + "\n");

    fs::create_directories(page.parent_path());
    const fs::path source = folder.path() / "zolmath.1";
    // In the page source "\-" is the escape for a minus sign, so the formatted text searched for
    // below reads "zolmath - the test page". Finding it shows that the page was formatted and not
    // just printed.
    write_file(source.string(), ".TH ZOLMATH 1\n.SH NAME\nzolmath \\- the test page\n");
    ASSERT_EQ(std::system(("gzip -c '" + source.string() + "' >'" + page.string() + "'").c_str()),
              0);
    // cat as the pager sends the page straight to standard output, where launch() collects it.
    Outcome shown = launch(zol_home() + " MANPAGER=cat", "--man");
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("zolmath - the test page"), std::string::npos) << shown.out;
    EXPECT_FALSE(fs::exists(log));
    EXPECT_FALSE(fs::exists(home()));
}

TEST_F(Launcher, ALinkToTheLauncherFindsTheInstalledTree) {
    fs::create_directories(student / "bin");
    // The student's bin folder has no libexec or share beside it, so the launcher must follow the
    // link back to its real place to find the programs.
    fs::create_symlink(prefix / "bin/zolmath", student / "bin/zolmath");
    Outcome linked = launch(zol_home() + " GIVE_NAME=1", "", student / "bin/zolmath");
    EXPECT_EQ(linked.status, 0) << linked.err;
    EXPECT_EQ(lines_of(log.string()).size(), 2u);
}

TEST_F(Launcher, MissingProgramsAreReported) {
    // The name entry is still installed, so the missing log shows that the programs are checked
    // before the first of them starts.
    fs::remove(prefix / "libexec/zolmath/menu");
    Outcome broken = launch(zol_home());
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.err.rfind("zolmath: the programs are missing from ", 0), 0u);
    EXPECT_FALSE(fs::exists(log));
}

// The real install rules: the launcher alone in bin, the programs off the PATH, the data shared.
TEST_F(Launcher, TheInstallRulesLayOutTheSuite) {
    const fs::path target = folder.path() / "installed";
    // The build folder and cmake's path come from the build as macros; --prefix sends the files
    // into the scratch folder instead of the configured place.
    const std::string line = std::string("'") + ZOL_CMAKE + "' --install '" + ZOL_BINARY_DIR +
                             "' --prefix '" + target.string() + "' >/dev/null";
    ASSERT_EQ(std::system(line.c_str()), 0);
    std::vector<std::string> in_bin;
    for (const auto& entry : fs::directory_iterator(target / "bin"))
        in_bin.push_back(entry.path().filename().string());
    // Comparing the whole list also fails if a second file turns up in bin.
    EXPECT_EQ(in_bin, std::vector<std::string>{"zolmath"});
    for (const char* program : {"menu", "zm_set", "intro"})
        EXPECT_TRUE(fs::exists(target / "libexec/zolmath" / program)) << program;
    for (const char* data : {"menu1.hlp", "intro.hlp", "zol_m.hlp", "zollogo.pic", "zolm01.g2"})
        EXPECT_EQ(read_whole_file((target / "share/zolmath" / data).string()),
                  read_whole_file((fs::path(ZOL_DATA_DIR) / data).string()))
            << data;
    // The folders of question and figure sources must stay out of the installed data, and so must
    // a score file, which belongs to a student.
    EXPECT_FALSE(fs::exists(target / "share/zolmath/questions"));
    EXPECT_FALSE(fs::exists(target / "share/zolmath/figures"));
    EXPECT_FALSE(fs::exists(target / "share/zolmath/sm_zol.dat"));
    // The launcher names the manual where the install put it.
    const fs::path manual_path = fs::canonical(target) / "share/doc/zolmath/zolmath-manual.pdf";
    EXPECT_TRUE(fs::is_regular_file(manual_path));
    // Runs the newly installed launcher, not the copy in the fixture's prefix, so the path it
    // prints must come from its own location.
    Outcome shown = launch(zol_home(), "--manual", target / "bin/zolmath");
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out, manual_path.string() + "\n");
}

}  // namespace

}  // namespace zol
