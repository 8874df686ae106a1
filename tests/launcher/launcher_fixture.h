// An installed tree with the real launcher script and stand-ins for the programs, and ways to
// run the launcher in it as a student would.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/common/scratch_folder.h"

namespace zol {

namespace fs = std::filesystem;

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

inline std::vector<std::string> lines_of(const std::string& file) {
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
        // The menu stays while the file MENU_HOLD names is there, as a student's session does.
        stand_in("menu",
                 "while [ -n \"${MENU_HOLD:-}\" ] && [ -e \"$MENU_HOLD\" ]; do sleep 0.02; done\n"
                 "exit ${MENU_STATUS:-157}\n");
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

    // The shell command that runs the launcher with a clean environment: HOME is the student's,
    // plus the settings given ("HOME=" and the like come after it and win).
    std::string command_line(const std::string& settings, const std::string& arguments = "",
                             const fs::path& command = {}) const {
        return "env -i PATH=/usr/bin:/bin HOME='" + student.string() + "' PROGRAMS_LOG='" +
               log.string() + "' " + settings + " '" +
               (command.empty() ? prefix / "bin/zolmath" : command).string() + "' " + arguments;
    }
    // Runs the launcher without a terminal and waits for it.
    Outcome launch(const std::string& settings, const std::string& arguments = "",
                   const fs::path& command = {}, const std::string& name = "launch") {
        const fs::path out = folder.path() / (name + ".out");
        const fs::path err = folder.path() / (name + ".err");
        const std::string line = command_line(settings, arguments, command) + " >'" + out.string() +
                                 "' 2>'" + err.string() + "' </dev/null";
        const int raw = std::system(line.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_whole_file(out.string()),
                read_whole_file(err.string())};
    }
    std::string zol_home() const { return "ZOL_HOME='" + (folder.path() / "home").string() + "'"; }
    fs::path home() const { return folder.path() / "home"; }
    fs::path manual() const {
        return fs::canonical(prefix) / "share/doc/zolmath/zolmath-manual.pdf";
    }

    ScratchFolder folder;
    fs::path prefix;
    fs::path log;
    fs::path student;
};

}  // namespace zol
