// The settings: built-in defaults, a config file, and the command line over both.
#include "server/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "server/database_url.h"
#include "tests/common/scratch_folder.h"

using namespace zol::server;

TEST(Settings, DefaultsListenOnLoopbackOnly) {
    const Command command = parse_command_line({});
    EXPECT_EQ(command.kind, Command::Kind::serve);
    EXPECT_EQ(command.settings.address, "127.0.0.1");
    EXPECT_EQ(command.settings.port, 8080);
    EXPECT_EQ(command.settings.grace, std::chrono::seconds(600));
    EXPECT_FALSE(command.settings.tls());
}

TEST(Settings, TheCommandLineWinsOverTheConfigFileWhereverItStands) {
    ScratchFolder folder;
    write_file("server.conf",
               "# a school's settings\n\nlisten = 0.0.0.0:9000\n grace = 30 \nmax-sessions=40\n"
               "host = room12.school\ntrusted-proxy = 10.0.0.5\n");
    const Command command =
        parse_command_line({"--listen", "[::1]:8443", "--config", "server.conf", "--data", "/srv/z",
                            "--host", "zol.school:443", "--trusted-proxy", "::ffff:10.0.0.6"});
    EXPECT_EQ(command.settings.address, "::1");
    EXPECT_EQ(command.settings.port, 8443);
    EXPECT_EQ(command.settings.grace, std::chrono::seconds(30));
    EXPECT_EQ(command.settings.max_sessions, 40u);
    EXPECT_EQ(command.settings.data_folder, "/srv/z");
    EXPECT_EQ(command.settings.host_names,
              (std::vector<std::string>{"room12.school", "zol.school:443"}));
    // Kept in the form the connections' addresses are compared in.
    EXPECT_EQ(command.settings.trusted_proxies, (std::vector<std::string>{"10.0.0.5", "10.0.0.6"}));
}

TEST(Settings, ClassCommandsTakeTheRestOfTheLine) {
    const Command command = parse_command_line({"--data", "/srv/z", "class", "add", "--listen"});
    EXPECT_EQ(command.kind, Command::Kind::class_command);
    EXPECT_EQ(command.settings.data_folder, "/srv/z");
    EXPECT_EQ(command.class_arguments, (std::vector<std::string>{"add", "--listen"}));
    // The teacher commands keep their first word, so they are told from the class commands.
    const Command teacher = parse_command_line({"--data", "/srv/z", "teacher", "add", "Kim"});
    EXPECT_EQ(teacher.kind, Command::Kind::class_command);
    EXPECT_EQ(teacher.settings.data_folder, "/srv/z");
    EXPECT_EQ(teacher.class_arguments, (std::vector<std::string>{"teacher", "add", "Kim"}));
}

TEST(Settings, RefusesWhatCannotBeMeant) {
    ScratchFolder folder;
    write_file("bad.conf", "listen = 127.0.0.1:8080\nno equals sign\n");
    write_file("unknown.conf", "colour = blue\n");
    const std::vector<std::vector<std::string>> wrong = {
        {"--listen", "8080"},
        {"--listen", "127.0.0.1:0x50"},
        {"--listen", "127.0.0.1:70000"},
        {"--grace", "-1"},
        {"--max-sessions", "0"},
        {"--idle-timeout", "ten"},
        {"--tls-cert", "cert.pem"},
        {"--launcher", "zolmath"},
        {"--grace"},
        {"--colour", "blue"},
        {"--host", "https://room12.school"},
        {"--host", "room12.school/"},
        {"--trusted-proxy", "proxy.school"},
        {"--trusted-proxy", "10.0.0.0/8"},
        {"stray"},
        {"--config", "missing.conf"},
    };
    for (const auto& arguments : wrong)
        EXPECT_THROW(parse_command_line(arguments), std::invalid_argument) << arguments[0];
    try {
        parse_command_line({"--config", "bad.conf"});
        FAIL() << "a line without '=' was taken";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("bad.conf:2"), std::string::npos) << error.what();
    }
    EXPECT_THROW(parse_command_line({"--config", "unknown.conf"}), std::invalid_argument);
}

TEST(Settings, TheDataFolderFollowsXdgDataHome) {
    Settings settings;
    setenv("XDG_DATA_HOME", "/xdg", 1);
    resolve_defaults(settings, "/opt/z/bin");
    EXPECT_EQ(settings.data_folder, "/xdg/zolmath-server");
    EXPECT_EQ(settings.launcher, "/opt/z/bin/zolmath");
    EXPECT_EQ(settings.web_folder, "/opt/z/bin/../share/zolmath/web");

    Settings relative;
    setenv("XDG_DATA_HOME", "relative", 1);  // not valid, so ignored
    setenv("HOME", "/home/t", 1);
    resolve_defaults(relative, "/usr/bin");
    EXPECT_EQ(relative.data_folder, "/home/t/.local/share/zolmath-server");
}

TEST(Settings, TheDatabaseIsSqliteOrAPostgresqlUriThatCarriesNoPassword) {
    EXPECT_TRUE(parse_command_line({}).settings.database.empty());  // the data folder's file
    struct Case {
        std::string url;
        bool taken;
        std::string shown;  // how messages name it
    } cases[] = {
        {"sqlite:/srv/z/school.sqlite", true, "sqlite:/srv/z/school.sqlite"},
        {"postgresql://zol@db.school:5432/zolmath", true,
         "postgresql://zol@db.school:5432/zolmath"},
        {"postgres://db.school/zolmath?sslmode=require", true,
         "postgres://db.school/zolmath?sslmode=require"},
        {"postgresql://zol@[::1]:5432/zolmath", true, "postgresql://zol@[::1]:5432/zolmath"},
        {"postgresql://zol:s3cret@db.school/zolmath", false, "postgresql://zol@db.school/zolmath"},
        {"postgresql://zol:p%40ss@word@db.school/z", false, "postgresql://zol@db.school/z"},
        {"postgresql://db.school/z?sslmode=require&password=s3cret", false,
         "postgresql://db.school/z?sslmode=require"},
        {"postgresql://db.school/z?password=s3cret", false, "postgresql://db.school/z"},
        {"sqlite:", false, "sqlite:"},
        {"mysql://db.school/z", false, "mysql://db.school/z"},
        {"host=db.school password=s3cret", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        if (!c.shown.empty()) {
            EXPECT_EQ(without_password(c.url), c.shown);
        }
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"--database", c.url},
              std::vector<std::string>{"--database", c.url, "class", "list"}}) {
            try {
                EXPECT_EQ(parse_command_line(arguments).settings.database, c.url);
                EXPECT_TRUE(c.taken);
            } catch (const std::invalid_argument& error) {
                EXPECT_FALSE(c.taken) << error.what();
                // The refusal says where the password belongs and never repeats it.
                EXPECT_EQ(std::string(error.what()).find("s3cret"), std::string::npos)
                    << error.what();
            }
        }
    }
    try {
        parse_command_line({"--database", "postgresql://zol:s3cret@db.school/zolmath"});
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("PGPASSFILE"), std::string::npos) << error.what();
    }
    ScratchFolder folder;
    write_file("district.conf", "database = postgresql://zol@db.school/zolmath\n");
    EXPECT_EQ(parse_command_line({"--config", "district.conf"}).settings.database,
              "postgresql://zol@db.school/zolmath");
    write_file("secret.conf", "database = postgresql://zol:s3cret@db.school/zolmath\n");
    EXPECT_THROW(parse_command_line({"--config", "secret.conf"}), std::invalid_argument);
}
