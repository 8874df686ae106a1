// Signing in: pages, one-time passwords, wrong passwords and the throttle, the cookie.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <regex>

#include "server/secrets.h"
#include "server/sign_in_guard.h"
#include "server/store.h"
#include "tests/server/server_fixture.h"
#include "tests/server/server_process.h"

using namespace std::chrono_literals;

TEST_F(ServerTest, AOneTimePasswordMustBeReplacedBeforeASessionOpens) {
    start();
    const std::string one_time = add_student("Pat");
    const std::string form = "name=Pat&password=" + one_time;
    const Reply asked = http_request(port(), "POST", "/login", form, "", origin());
    EXPECT_EQ(asked.status, 200);
    EXPECT_TRUE(asked.set_cookie.empty());
    EXPECT_NE(asked.body.find("choose your own password"), std::string::npos) << asked.body;
    // The page goes on with a change token; the password itself is never written into it.
    EXPECT_EQ(asked.body.find(one_time), std::string::npos);
    const std::string first_token = change_token_in(asked.body);
    ASSERT_EQ(first_token.size(), 64u) << asked.body;

    struct Case {
        std::string fields;
        std::string message;
    } refusals[] = {
        {"&new_password=short&repeat_password=short", "at least 8 characters"},
        {"&new_password=longenough1&repeat_password=longenough2", "not the same"},
        {"&new_password=" + one_time + "&repeat_password=" + one_time, "of your own"},
    };
    std::string token = first_token;
    for (const Case& c : refusals) {
        const Reply refused = http_request(port(), "POST", "/password",
                                           "change_token=" + token + c.fields, "", origin());
        EXPECT_EQ(refused.status, 200);
        EXPECT_TRUE(refused.set_cookie.empty());
        EXPECT_NE(refused.body.find(c.message), std::string::npos) << refused.body;
        EXPECT_EQ(refused.body.find(one_time), std::string::npos);
        // Each answer is a new token; the one just sent is spent.
        const std::string next = change_token_in(refused.body);
        EXPECT_EQ(next.size(), 64u);
        EXPECT_NE(next, token);
        token = next;
    }
    const std::string choice = "&new_password=longenough1&repeat_password=longenough1";
    EXPECT_EQ(http_request(port(), "POST", "/password", "change_token=" + first_token + choice, "",
                           origin())
                  .status,
              401);
    const Reply chosen =
        http_request(port(), "POST", "/password", "change_token=" + token + choice, "", origin());
    EXPECT_EQ(chosen.status, 303);
    EXPECT_EQ(chosen.location, "/terminal");
    EXPECT_EQ(chosen.token.size(), 64u);
    for (const char* attribute : {"HttpOnly", "SameSite=Strict", "Path=/"})
        EXPECT_NE(chosen.set_cookie.find(attribute), std::string::npos) << chosen.set_cookie;
    EXPECT_EQ(chosen.set_cookie.find("Secure"), std::string::npos);  // plain HTTP here
    // The change token and the one-time password are spent; the cookie opens the terminal page.
    const Reply again = http_request(port(), "POST", "/password",
                                     "change_token=" + token +
                                         "&new_password=another12345"
                                         "&repeat_password=another12345",
                                     "", origin());
    EXPECT_EQ(again.status, 401);
    EXPECT_TRUE(again.set_cookie.empty());
    EXPECT_EQ(http_request(port(), "POST", "/login", form, "", origin()).status, 401);
    const Reply terminal = http_request(port(), "GET", "/terminal", "", chosen.token);
    EXPECT_EQ(terminal.status, 200);
    EXPECT_NE(terminal.body.find("Pat"), std::string::npos);
    EXPECT_EQ(http_request(port(), "GET", "/terminal").location, "/");
    // Only the tokens' hashes are kept.
    const std::string database = database_.every_byte(data_);
    ASSERT_NE(database.find("Pat"), std::string::npos) << "the store's bytes were not read";
    EXPECT_EQ(database.find(chosen.token), std::string::npos);
    EXPECT_EQ(database.find(token), std::string::npos);
    EXPECT_EQ(database.find("longenough1"), std::string::npos);
}

TEST_F(ServerTest, AnExpiredOrUnknownChangeTokenSetsNoPassword) {
    start();
    const std::string one_time = add_student("Pat");
    const std::string expired = zol::server::new_token();
    {
        zol::server::Store store = zol::server::open_store(settings_);
        const std::int64_t now = zol::server::now_seconds();
        store.add_change_token(zol::server::token_hash(expired), account_id("Pat"), now - 1,
                               now - 2);
    }
    for (const std::string& token :
         {expired, zol::server::new_token(), std::string(), std::string("../../etc")}) {
        const Reply refused = http_request(
            port(), "POST", "/password",
            "change_token=" + token + "&new_password=longenough1&repeat_password=longenough1", "",
            origin());
        EXPECT_EQ(refused.status, 401) << token;
        EXPECT_TRUE(refused.token.empty());
        EXPECT_NE(refused.body.find("sign in again"), std::string::npos) << refused.body;
    }
    // The one-time password still stands, and still asks for a new one.
    const Reply asked =
        http_request(port(), "POST", "/login", "name=Pat&password=" + one_time, "", origin());
    EXPECT_EQ(asked.status, 200);
    EXPECT_EQ(change_token_in(asked.body).size(), 64u);
}

TEST_F(ServerTest, WrongPasswordsAreRefusedAndThrottledPerAccount) {
    start();
    first_sign_in("Pat", "pats own password");
    first_sign_in("Kim", "kims own password");
    const Reply wrong =
        http_request(port(), "POST", "/login", "name=Pat&password=guess", "", origin());
    EXPECT_EQ(wrong.status, 401);
    EXPECT_NE(wrong.body.find("Wrong name or password."), std::string::npos);
    EXPECT_NE(wrong.body.find("value=\"Pat\""), std::string::npos);
    EXPECT_EQ(
        http_request(port(), "POST", "/login", "name=Nobody&password=guess", "", origin()).status,
        401);
    for (int i = 0; i < 4; ++i)
        http_request(port(), "POST", "/login", "name=pat&password=guess", "", origin());
    // Held back now, even with the right password; another student is not.
    const Reply held =
        http_request(port(), "POST", "/login", "name=Pat&password=pats+own+password", "", origin());
    EXPECT_EQ(held.status, 429);
    EXPECT_TRUE(held.token.empty());
    EXPECT_EQ(
        http_request(port(), "POST", "/login", "name=Kim&password=kims+own+password", "", origin())
            .status,
        303);
    // A sign-in form posted from another site is refused outright.
    EXPECT_EQ(http_request(port(), "POST", "/login", "name=Kim&password=kims+own+password", "",
                           "http://evil.example")
                  .status,
              403);
}

// Behind a proxy every sign-in comes from the proxy's address: from a trusted one the throttle
// counts the browser's address it forwards, so one browser's guesses hold back no other; from
// anyone else the header is not believed.
TEST_F(ServerTest, BehindATrustedProxyTheThrottleCountsTheForwardedAddress) {
    settings_.trusted_proxies = {"127.0.0.1"};
    start();
    first_sign_in("Pat", "pats own password");
    first_sign_in("Kim", "kims own password");
    const auto login = [&](const std::string& form, const std::string& source,
                           const std::string& browser) {
        return http_request(port(), "POST", "/login", form, "", origin(), "", source, "", browser)
            .status;
    };
    const std::string pat = "name=Pat&password=pats+own+password";
    for (int i = 0; i < zol::server::failures_per_pair; ++i)
        EXPECT_EQ(login("name=Pat&password=guess", "127.0.0.1", "198.51.100.1"), 401);
    EXPECT_EQ(login(pat, "127.0.0.1", "198.51.100.1"), 429);
    EXPECT_EQ(login(pat, "127.0.0.1", "203.0.113.9, 198.51.100.2"), 303);
    // Not from the proxy: the header changes nothing.
    const std::string kim = "name=Kim&password=kims+own+password";
    for (int i = 0; i < zol::server::failures_per_pair; ++i)
        EXPECT_EQ(login("name=Kim&password=guess", "127.0.0.2", "198.51.100.3"), 401);
    EXPECT_EQ(login(kim, "127.0.0.2", "198.51.100.4"), 429);
    EXPECT_EQ(login(kim, "127.0.0.1", "198.51.100.4"), 303);
}

TEST_F(ServerTest, NamesAndMessagesAreEscapedInThePages) {
    start();
    const Reply reply =
        http_request(port(), "POST", "/login",
                     "name=%3Cscript%3Ealert(1)%3C%2Fscript%3E&password=x", "", origin());
    EXPECT_EQ(reply.status, 401);
    EXPECT_EQ(reply.body.find("<script>alert"), std::string::npos);
    EXPECT_NE(reply.body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_EQ(http_request(port(), "GET", "/static/../server.sqlite").status, 404);
    EXPECT_EQ(http_request(port(), "GET", "/static/xterm.js").status, 200);
}

// The installed command itself: its first start makes the teacher's account, and with no
// terminal to show it on, the one-time password goes to a file only this user can read.
TEST(ServerCommand, TheFirstTeacherPasswordGoesToAPrivateFileWhenNoTerminalReadsIt) {
    ScratchFolder folder;
    TestDatabase database;
    ZOL_SKIP_WITHOUT(database);
    const std::filesystem::path data = folder.path() / "data";
    const std::string out = (folder.path() / "out.txt").string();
    // No student signs in here, but the server refuses to start without a launcher to run.
    const std::string launcher = (folder.path() / "zolmath").string();
    write_file(launcher, "#!/bin/sh\n");
    chmod(launcher.c_str(), 0755);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDOUT_FILENO);
        const std::string url = database.setting();
        const char* store = url.empty() ? nullptr : "--database";
        execl(ZOL_SERVER, ZOL_SERVER, "--data", data.c_str(), "--listen", "0.0.0.0:0", "--web",
              ZOL_WEB_DIR, "--launcher", launcher.c_str(), store, url.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::filesystem::path file = data / "teacher-password.txt";
    for (int i = 0;
         i < 200 && read_whole_file(out).find("readable by this user only") == std::string::npos;
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    const std::string printed = read_whole_file(out);
    EXPECT_NE(printed.find(file.string()), std::string::npos) << printed;
    EXPECT_NE(printed.find("Warning: listening beyond this machine without TLS"), std::string::npos)
        << printed;
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::string password = read_whole_file(file.string());
    ASSERT_FALSE(password.empty());
    password.pop_back();
    EXPECT_EQ(printed.find(password), std::string::npos);
    zol::server::Store store = database.open(data);
    const auto teacher = store.find_account("teacher");
    ASSERT_TRUE(teacher);
    EXPECT_TRUE(teacher->must_change);
    EXPECT_TRUE(zol::server::verify_password(teacher->password_hash, password));
}

// What the installed command refuses before anything is made: a class command with no data
// folder to work on, and a server with no launcher to run.
TEST(ServerCommand, RefusesWhatWouldFailLaterAndSaysWhy) {
    ScratchFolder folder;
    const std::string home = (folder.path() / "home").string();
    std::filesystem::create_directories(home);
    const std::string data = home + "/.local/share/zolmath-server";
    struct Case {
        std::string arguments;
        std::string said;
    } cases[] = {
        {"class list", "there is no data folder at " + data},
        {"class add Pat", "there is no data folder at " + data},
        {"--data '" + home +
             "/d' --listen 127.0.0.1:0 --web " ZOL_WEB_DIR " --launcher /nonexistent/zolmath",
         "cannot run the launcher /nonexistent/zolmath"},
        {"--data '" + home + "/d' --listen 127.0.0.1:0 --web " ZOL_WEB_DIR " --launcher '" + home +
             "'",
         "the launcher " + home + " is not a program"},
    };
    for (const Case& c : cases) {
        const std::string command =
            "env -u XDG_DATA_HOME HOME='" + home + "' " ZOL_SERVER " " + c.arguments + " 2>&1";
        FILE* run = popen(command.c_str(), "r");
        ASSERT_NE(run, nullptr);
        std::string said;
        for (char buffer[256]; std::fgets(buffer, sizeof buffer, run) != nullptr;)
            said += buffer;
        const int status = pclose(run);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.arguments << ": " << status;
        EXPECT_NE(said.find(c.said), std::string::npos) << c.arguments << ": " << said;
    }
    // Nothing was made where a class command looked.
    EXPECT_FALSE(std::filesystem::exists(data));
}

namespace {

// One zolmath-server process, as a district's node is: its own port, the store shared. No
// student's suite starts here, so the launcher is a stand-in.
class Node {
  public:
    Node(const std::filesystem::path& data, const std::string& database,
         const std::string& launcher, const std::string& name)
        : server_(data, launcher, data.parent_path() / (name + ".out"),
                  {"--node", name, "--database", database}) {}

    unsigned short port() const { return server_.port(); }
    std::string log() const { return server_.log(); }
    // A sign-in from `source` and how long its answer took.
    std::pair<Reply, std::chrono::milliseconds> sign_in(const std::string& name,
                                                        const std::string& password,
                                                        const std::string& source) const {
        const auto sent = std::chrono::steady_clock::now();
        Reply reply =
            http_request(port(), "POST", "/login", "name=" + name + "&password=" + password, "",
                         server_.origin(), "", source);
        return {std::move(reply), std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - sent)};
    }

  private:
    ServerProcess server_;
};

}  // namespace

// Two servers sharing one store count the same failures: a guesser gains nothing by trying
// each in turn, and a student's right password from elsewhere still opens on either.
TEST(ServerNodes, FailuresOnOneServerHoldBackTheNextTryOnAnother) {
    ASSERT_TRUE(zol::server::secrets_ready());
    ScratchFolder folder;
    TestDatabase database;
    ZOL_SKIP_WITHOUT(database);
    // Each node has a data folder of its own; the store is one SQLite file, or PostgreSQL.
    const std::filesystem::path data = folder.path() / "data";
    const std::string shared = database.postgresql()
                                   ? database.setting()
                                   : "sqlite:" + (data / zol::server::database_file).string();
    const std::string launcher = (folder.path() / "zolmath").string();
    write_file(launcher, "#!/bin/sh\n");
    chmod(launcher.c_str(), 0755);
    zol::server::Store store = database.open(data);
    for (const char* name : {"Pat", "Kim"})
        ASSERT_TRUE(store.add_account(
            name, zol::server::hash_password(std::string(name) + "s own password"), false));
    const Node a(folder.path() / "node-a", shared, launcher, "a");
    ASSERT_NE(a.port(), 0) << a.log();
    const Node b(folder.path() / "node-b", shared, launcher, "b");
    ASSERT_NE(b.port(), 0) << b.log();

    // What one server would answer, whichever of the two each attempt reaches.
    const auto delay = [](int failures) {
        return zol::server::guess_delay(failures, zol::server::free_failures_per_account);
    };
    struct Step {
        const Node* node;
        const char* source;
        const char* password;
        int status;
        std::chrono::milliseconds delay;
    };
    std::vector<Step> steps;
    for (int i = 0; i < zol::server::failures_per_pair; ++i)
        steps.push_back({i % 2 == 0 ? &a : &b, "127.0.0.3", "a+guess", 401, 0ms});
    const int guesses = zol::server::failures_per_pair;
    steps.insert(steps.end(), {{&b, "127.0.0.3", "Pats+own+password", 429, 0ms},
                               {&a, "127.0.0.3", "Pats+own+password", 429, 0ms},
                               {&b, "127.0.0.4", "a+guess", 401, delay(guesses)},
                               {&a, "127.0.0.5", "a+guess", 401, delay(guesses + 1)},
                               {&b, "127.0.0.6", "a+guess", 401, delay(guesses + 2)},
                               {&a, "127.0.0.7", "Pats+own+password", 303, delay(guesses + 3)}});
    ASSERT_GT(steps.back().delay, 0ms);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        const auto [reply, took] = step.node->sign_in("Pat", step.password, step.source);
        EXPECT_EQ(reply.status, step.status) << "step " << i;
        EXPECT_GE(took, step.delay) << "step " << i;
    }
    EXPECT_NE(b.log().find("throttled a sign-in as \"Pat\" from 127.0.0.3"), std::string::npos)
        << b.log();

    // Guesses sent to both at once: no more between them than one server lets through.
    std::vector<std::future<int>> at_once;
    for (int i = 0; i < 16; ++i)
        at_once.push_back(std::async(std::launch::async, [&, i] {
            return (i % 2 == 0 ? a : b).sign_in("Kim", "a+guess", "127.0.0.8").first.status;
        }));
    std::map<int, int> statuses;
    for (auto& status : at_once)
        ++statuses[status.get()];
    EXPECT_EQ(statuses[401], zol::server::failures_per_pair);
    EXPECT_EQ(statuses[429], 16 - zol::server::failures_per_pair);

    // Once the window has passed (the counts made that much older), the pairs held back sign in
    // on either server.
    auto older =
        store.database().prepare("UPDATE sign_in_failures SET window_start = window_start - ?1");
    older->bind(
        1, static_cast<std::int64_t>(std::chrono::milliseconds(zol::server::guess_window).count()));
    older->step();
    EXPECT_EQ(b.sign_in("Pat", "Pats+own+password", "127.0.0.3").first.status, 303);
    EXPECT_EQ(a.sign_in("Kim", "Kims+own+password", "127.0.0.8").first.status, 303);
}
