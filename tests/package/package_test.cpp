// The Debian packages as a school installs them: every file where Debian keeps it and none
// elsewhere, the installed suite and its manual pages working, removal leaving nothing behind,
// and lintian finding no error.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/scratch_folder.h"

namespace zol {

namespace {

namespace fs = std::filesystem;

struct Ran {
    int status = -1;
    std::string output;  // standard output and error together
};

Ran run(const std::string& command) {
    Ran result;
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.output.append(buffer, got);
    }
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

bool have(const char* program) {
    return run(std::string("command -v ") + program + " >/dev/null").status == 0;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

const char* const programs[] = {"menu", "zl2_m", "zl2_mx", "zl2_mt", "zol_ms", "zm_set", "intro"};

// The files each package must hold, by path inside it; `prefixes` are folders whose whole
// content belongs to the package (pages made at build time).
struct Layout {
    std::set<std::string> files;
    std::vector<std::string> prefixes;
};

Layout suite_layout() {
    Layout layout;
    layout.files = {"usr/bin/zolmath",
                    "usr/share/doc/zolmath/README.md",
                    "usr/share/doc/zolmath/copyright",
                    "usr/share/doc/zolmath/changelog.gz",
                    "usr/share/doc/zolmath/zolmath-manual.pdf",
                    "usr/share/man/man1/zolmath.1.gz"};
    for (const char* program : programs) {
        layout.files.insert(std::string("usr/libexec/zolmath/") + program);
    }
    // The supplied data the programs read, each form's, without the sources they are made from.
    for (const std::string form : {"", "test2/", "test3/"}) {
        if (!fs::is_directory(fs::path(ZOL_DATA_DIR) / form))
            continue;
        for (const auto& entry : fs::directory_iterator(fs::path(ZOL_DATA_DIR) / form)) {
            const std::string name = entry.path().filename().string();
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && name != "sm_zol.dat" &&
                (ext == ".hlp" || ext == ".pic" || ext == ".g2" || ext == ".dat")) {
                layout.files.insert("usr/share/zolmath/" + form + name);
            }
        }
    }
    for (const auto& entry : fs::directory_iterator(fs::path(ZOL_MANUAL_DIR) / "figures")) {
        layout.files.insert("usr/share/doc/zolmath/figures/" + entry.path().filename().string());
    }
    return layout;
}

Layout server_layout() {
    return {{"usr/bin/zolmath-server", "usr/lib/systemd/system/zolmath-server.service",
             "usr/share/man/man8/zolmath-server.8.gz", "usr/share/doc/zolmath-server/copyright",
             "usr/share/doc/zolmath-server/changelog.gz",
             "usr/share/doc/zolmath-server/zolmath-server.conf.example",
             "usr/share/doc/zolmath-server/examples/haproxy.cfg",
             "usr/share/doc/zolmath-server/server.md"},
            {"usr/share/zolmath/web/"}};
}

class Package : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!have("dpkg-deb") || !have("dpkg-shlibdeps")) {
            GTEST_SKIP() << "dpkg-deb or dpkg-shlibdeps is not installed (scripts/setup-machine "
                            "installs dpkg-dev)";
        }
        ASSERT_TRUE(fs::exists(suite)) << "the test package_make made no " << suite;
        ASSERT_EQ(fs::exists(server), ZOL_SERVER_PACKAGE == 1) << server;
    }

    std::vector<fs::path> packages() const {
        return ZOL_SERVER_PACKAGE ? std::vector<fs::path>{suite, server}
                                  : std::vector<fs::path>{suite};
    }

    // The paths a package holds, files and folders apart, without the leading "./".
    static void contents(const fs::path& deb, std::set<std::string>& files,
                         std::set<std::string>& folders) {
        const Ran listing = run("dpkg-deb --fsys-tarfile " + quoted(deb) + " | tar -t");
        ASSERT_EQ(listing.status, 0) << listing.output;
        for (std::string path : lines_of(listing.output)) {
            if (path.starts_with("./")) {
                path.erase(0, 2);
            }
            if (path.empty()) {
                continue;
            }
            if (path.ends_with("/")) {
                folders.insert(path);
            } else {
                files.insert(path);
            }
        }
    }

    static void check_layout(const fs::path& deb, const Layout& layout) {
        SCOPED_TRACE(deb.filename().string());
        std::set<std::string> files;
        std::set<std::string> folders;
        contents(deb, files, folders);
        std::set<std::string> made_at_build;
        for (const std::string& file : files) {
            for (const std::string& prefix : layout.prefixes) {
                if (file.starts_with(prefix)) {
                    made_at_build.insert(file);
                }
            }
        }
        for (const std::string& prefix : layout.prefixes) {
            EXPECT_TRUE(std::any_of(made_at_build.begin(), made_at_build.end(),
                                    [&](const std::string& f) { return f.starts_with(prefix); }))
                << "nothing under " << prefix;
        }
        std::set<std::string> named = files;
        for (const std::string& file : made_at_build) {
            named.erase(file);
        }
        EXPECT_EQ(named, layout.files);
        // A folder is there only to hold what the package ships: no empty one, none of its own.
        for (const std::string& folder : folders) {
            EXPECT_TRUE(std::any_of(files.begin(), files.end(),
                                    [&](const std::string& f) { return f.starts_with(folder); }))
                << folder << " holds no file";
        }
    }

    // Made by the test package_make before any of these run.
    const fs::path suite =
        fs::path(ZOL_DIST_DIR) / (std::string("zolmath_") + ZOL_VERSION + "_amd64.deb");
    const fs::path server =
        fs::path(ZOL_DIST_DIR) / (std::string("zolmath-server_") + ZOL_VERSION + "_amd64.deb");
    ScratchFolder folder;
};

TEST_F(Package, HoldsItsFilesWhereDebianKeepsThemAndNothingElse) {
    check_layout(suite, suite_layout());
    if (ZOL_SERVER_PACKAGE) {
        check_layout(server, server_layout());
    }
    for (const fs::path& deb : packages()) {
        SCOPED_TRACE(deb.filename().string());
        // No maintainer script, so nothing runs that could touch a student's folder or the
        // server's data when the package is installed, upgraded or removed.
        const Ran control = run("dpkg-deb --ctrl-tarfile " + quoted(deb) + " | tar -t");
        ASSERT_EQ(control.status, 0) << control.output;
        std::set<std::string> members;
        for (const std::string& line : lines_of(control.output)) {
            if (line != "./") {
                members.insert(line);
            }
        }
        EXPECT_EQ(members, (std::set<std::string>{"./control", "./md5sums"}));
    }
    // The dependencies come from the libraries the programs link.
    const Ran depends = run("dpkg-deb -f " + quoted(suite) + " Depends");
    EXPECT_NE(depends.output.find("libtinfo6"), std::string::npos) << depends.output;
    EXPECT_NE(depends.output.find("libc6"), std::string::npos) << depends.output;
    if (ZOL_SERVER_PACKAGE) {
        const Ran server_depends = run("dpkg-deb -f " + quoted(server) + " Depends");
        EXPECT_NE(server_depends.output.find(std::string("zolmath (= ") + ZOL_VERSION + ")"),
                  std::string::npos)
            << server_depends.output;
        // A district's shared PostgreSQL is reached through libpq.
        EXPECT_NE(server_depends.output.find("libpq5"), std::string::npos) << server_depends.output;
    }
}

TEST_F(Package, InstalledSuiteRunsReadsItsPagesAndLeavesNothingWhenRemoved) {
    // A root of its own with an empty package database; the libraries the packages depend on
    // are this machine's.
    const fs::path root = folder.path() / "root";
    for (const char* sub : {"var/lib/dpkg/updates", "var/lib/dpkg/info"}) {
        fs::create_directories(root / sub);
    }
    write_file((root / "var/lib/dpkg/status").string(), "");
    write_file((root / "var/lib/dpkg/available").string(), "");
    const std::string dpkg =
        "dpkg --root=" + quoted(root) + " --force-not-root --force-depends --log=/dev/null ";
    std::string debs;
    for (const fs::path& deb : packages()) {
        debs += " " + quoted(deb);
    }
    const Ran installed = run(dpkg + "-i" + debs);
    ASSERT_EQ(installed.status, 0) << installed.output;

    const fs::path zolmath = root / "usr/bin/zolmath";
    const Ran version = run(quoted(zolmath) + " --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, std::string("zolmath (ZOL MATH) ") + ZOL_VERSION + "\n");
    const Ran help = run(quoted(zolmath) + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.output.starts_with("Usage: zolmath")) << help.output;
    const Ran manual = run(quoted(zolmath) + " --manual");
    EXPECT_EQ(manual.status, 0) << manual.output;
    // The launcher names what it finds by their real paths, links followed.
    const fs::path real_root = fs::canonical(root);
    EXPECT_EQ(manual.output,
              (real_root / "usr/share/doc/zolmath/zolmath-manual.pdf").string() + "\n");

    // Started without a terminal, the launcher still prepares the student's folder from the
    // installed tree, and the first program it starts says why it cannot go on: there is no
    // terminal to show the screens on.
    const fs::path home = folder.path() / "home";
    const Ran started =
        run("ZOL_HOME=" + quoted(home) + " TERM=dumb " + quoted(zolmath) + " </dev/null");
    EXPECT_NE(started.output.find("zolmath: standard input is not a terminal"), std::string::npos)
        << started.output;
    for (const char* program : programs) {
        EXPECT_EQ(fs::read_symlink(home / program), real_root / "usr/libexec/zolmath" / program);
    }
    EXPECT_EQ(read_whole_file((home / "zol_m.hlp").string()),
              read_whole_file((root / "usr/share/zolmath/zol_m.hlp").string()));

    // Each manual page renders without a complaint and tells what it must.
    struct Page {
        const char* file;
        std::vector<const char*> words;
    };
    std::vector<Page> pages{
        {"usr/share/man/man1/zolmath.1.gz",
         {"zolmath - practice suite", "WORKING FOLDER", "ZOL_HOME", "XDG_DATA_HOME", "ZOL_GRAPHICS",
          "ZOL_PRINTER", "ESCDELAY", "EXIT STATUS", "FILES",
          "/usr/share/doc/zolmath/zolmath-manual.pdf"}}};
    if (ZOL_SERVER_PACKAGE) {
        pages.push_back({"usr/share/man/man8/zolmath-server.8.gz",
                         {"--listen ADDR:PORT", "--data DIR", "--config FILE", "--tls-cert FILE",
                          "--tls-key FILE", "CLASS COMMANDS", "class add NAME", "teacher-password",
                          "DATA FOLDER", "TLS", "zolmath-server.service"}});
    }
    for (const Page& page : pages) {
        SCOPED_TRACE(page.file);
        const fs::path errors = folder.path() / "man.err";
        const Ran shown = run("LC_ALL=C MANWIDTH=80 MANPAGER=cat PAGER=cat man --warnings -l " +
                              quoted(root / page.file) + " 2>" + quoted(errors));
        EXPECT_EQ(shown.status, 0);
        EXPECT_EQ(read_whole_file(errors.string()), "");
        std::string text;  // one blank between words, as they stand in the source
        std::istringstream words(shown.output);
        for (std::string word; words >> word;) {
            text += word + " ";
        }
        for (const char* word : page.words) {
            EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << shown.output;
        }
    }

    const std::string student_file = read_whole_file((home / "zol_m.hlp").string());
    const Ran removed =
        run(dpkg + "--purge zolmath" + (ZOL_SERVER_PACKAGE ? " zolmath-server" : ""));
    ASSERT_EQ(removed.status, 0) << removed.output;
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string path = fs::relative(entry.path(), root).string();
        if (!path.starts_with("var")) {
            left.push_back(path);
        }
    }
    EXPECT_EQ(left, std::vector<std::string>{}) << "left behind after removal";
    EXPECT_EQ(read_whole_file((home / "zol_m.hlp").string()), student_file)
        << "the student's folder stays as it was";
}

TEST_F(Package, LintianFindsNoError) {
    if (!have("lintian")) {
        GTEST_SKIP() << "lintian is not installed (scripts/setup-machine installs it)";
    }
    std::string debs;
    for (const fs::path& deb : packages()) {
        debs += " " + quoted(deb);
    }
    const Ran checked = run("lintian --fail-on error" + debs);
    EXPECT_EQ(checked.status, 0) << checked.output;
    for (const std::string& line : lines_of(checked.output)) {
        EXPECT_FALSE(line.starts_with("E: ")) << line;
    }
}

}  // namespace

}  // namespace zol
