// A district: two real zolmath-server processes, each with its own data folder (the node's
// cache), sharing one store. A student's work follows them from node to node, one node at a
// time, and a teacher on either node sees and ends what runs on the other.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "server/control_message.h"
#include "server/student_files.h"
#include "tests/server/server_fixture.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// One node: the installed server started as a school starts it, on a port of its own.
class Node {
  public:
    Node(const std::string& name, const fs::path& data, const zol::server::Settings& settings)
        : log_(data.string() + ".log") {
        int out[2];
        if (pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            const int log = open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            dup2(log, STDERR_FILENO);
            close(out[0]);
            execl(ZOL_SERVER, ZOL_SERVER, "--data", data.c_str(), "--node", name.c_str(),
                  "--listen", "127.0.0.1:0", "--launcher", settings.launcher.c_str(), "--web",
                  ZOL_WEB_DIR, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        // "ZOL MATH classroom server at http://127.0.0.1:PORT/ ..." once it listens.
        const std::string marker = "http://127.0.0.1:";
        std::string printed;
        pollfd wait{out[0], POLLIN, 0};
        while (printed.find('\n') == std::string::npos && poll(&wait, 1, 20000) > 0) {
            char bytes[256];
            const ssize_t got = read(out[0], bytes, sizeof bytes);
            if (got <= 0)
                break;
            printed.append(bytes, static_cast<std::size_t>(got));
        }
        close(out[0]);
        if (const auto at = printed.find(marker); at != std::string::npos)
            port_ = static_cast<unsigned short>(std::stoi(printed.substr(at + marker.size())));
    }
    ~Node() { end(SIGTERM); }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    unsigned short port() const { return port_; }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string log() const { return read_whole_file(log_); }
    // SIGKILL: the node is gone at once, with nothing saved or told.
    void end(int signal) {
        if (pid_ <= 0)
            return;
        kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
    }

  private:
    std::string log_;
    pid_t pid_ = 0;
    unsigned short port_ = 0;
};

class DistrictTest : public ServerTest {
  protected:
    // Node A keeps the store in its data folder; node B reaches the same file.
    void start_nodes() {
        a_ = std::make_unique<Node>("node-a", data_, settings_);
        ASSERT_NE(a_->port(), 0) << a_->log();
        const fs::path b_data = folder_.path() / "data-b";
        fs::create_directories(b_data);
        fs::create_symlink(data_ / zol::server::database_file, b_data / zol::server::database_file);
        b_ = std::make_unique<Node>("node-b", b_data, settings_);
        ASSERT_NE(b_->port(), 0) << b_->log();
    }

    // The sign-in of a new account on `node`: its one-time password, then its own.
    std::string first_sign_in_at(const Node& node, const std::string& name,
                                 const std::string& one_time, const std::string& password) {
        const Reply asked = http_request(
            node.port(), "POST", "/login",
            "name=" + form_value(name) + "&password=" + form_value(one_time), "", node.origin());
        const Reply chose = http_request(node.port(), "POST", "/password",
                                         "change_token=" + change_token_in(asked.body) +
                                             "&new_password=" + form_value(password) +
                                             "&repeat_password=" + form_value(password),
                                         "", node.origin());
        EXPECT_EQ(chose.status, 303) << asked.body << chose.body;
        return chose.token;
    }
    std::string sign_in_at(const Node& node, const std::string& name, const std::string& password) {
        const Reply reply = http_request(
            node.port(), "POST", "/login",
            "name=" + form_value(name) + "&password=" + form_value(password), "", node.origin());
        EXPECT_EQ(reply.status, 303) << reply.body;
        return reply.token;
    }

    // The answers line of the student's score file as the store keeps it.
    std::string stored_answers(const std::string& name) {
        zol::server::Store store((data_ / zol::server::database_file).string());
        const auto bytes =
            zol::server::stored_file(store.database(), account_id(name), "sm_zol.dat");
        return bytes ? score_line(*bytes, 5) : std::string();
    }
    bool wait_for_stored_answers(const std::string& name, const std::string& begin) {
        for (int i = 0; i < 100; ++i) {
            if (stored_answers(name).rfind(begin, 0) == 0)
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // A new student signed in on node A who has answered the first `answers` questions of the
    // timed test, each stored by the time this returns: the page, on question `answers` + 1.
    std::unique_ptr<PageSocket> answering_on_a(const std::string& name, const std::string& password,
                                               int answers);

    std::unique_ptr<Node> a_;
    std::unique_ptr<Node> b_;
};

// From the suite's start to the timed test's question, for a student who entered a name before:
// the title, the menu, Test Mode.
void into_the_test(PageSocket& page, const std::string& question) {
    ASSERT_TRUE(page.wait_for_screen("<SPACE BAR> START", 40s)) << page.screen_words();
    page.keys(" ");
    ASSERT_TRUE(page.wait_for_screen("ZOL MATH MENU : TEST #1")) << page.screen_words();
    page.keys("b");
    ASSERT_TRUE(page.wait_for_screen("SPACE BAR")) << page.screen_words();
    page.keys(" ");
    ASSERT_TRUE(page.wait_for_screen("QUESTION: " + question)) << page.screen_words();
}

// A fresh student: the name entry (the account's name taken as it is), then question 1.
void fresh_into_the_test(PageSocket& page, const std::string& account) {
    ASSERT_TRUE(page.wait_for_screen("Enter Student Name: " + account)) << page.screen_words();
    page.keys("\r");
    ASSERT_NO_FATAL_FAILURE(into_the_test(page, "01"));
}

// The mark moved from "skip" to the first choice and Enter: the answer is saved at once and the
// next question drawn.
void answer_first_choice(PageSocket& page, int questions, int first) {
    for (int i = 0; i < questions; ++i) {
        page.keys("\x1b[C\r");
        const int next = first + i + 1;
        ASSERT_TRUE(page.wait_for_screen("QUESTION: " + std::string(next < 10 ? "0" : "") +
                                         std::to_string(next)))
            << page.screen_words();
    }
}

std::unique_ptr<PageSocket> DistrictTest::answering_on_a(const std::string& name,
                                                         const std::string& password, int answers) {
    const std::string token = first_sign_in_at(*a_, name, add_student(name), password);
    auto page = std::make_unique<PageSocket>(a_->port(), token, a_->origin());
    EXPECT_TRUE(page->open());
    fresh_into_the_test(*page, name);
    answer_first_choice(*page, answers, 1);
    // Stored as each answer was saved, not when the session ends.
    EXPECT_TRUE(wait_for_stored_answers(name, std::string(answers, '1') + "0"))
        << stored_answers(name);
    return page;
}

}  // namespace

// Catches a confirmed answer that lived only in the dead node's folder, a node that keeps a
// dead node's student waiting for good, and a suite started before the stored file was written.
TEST_F(DistrictTest, ANodeKilledMidTestLosesNoConfirmedAnswer) {
    ASSERT_NO_FATAL_FAILURE(start_nodes());
    {
        const auto page = answering_on_a("Pat Lee", "pats own password", 3);
        ASSERT_FALSE(HasFailure());
        a_->end(SIGKILL);
    }
    // Node B has no folder of the student's: everything comes from the store. It waits out the
    // dead node's last heartbeat, then takes the student at once.
    const std::string again = sign_in_at(*b_, "Pat Lee", "pats own password");
    PageSocket page(b_->port(), again, b_->origin());
    ASSERT_TRUE(page.open());
    ASSERT_NO_FATAL_FAILURE(into_the_test(page, "04"));
    EXPECT_EQ(score_line(read_whole_file((folder_.path() / "data-b/students" /
                                          std::to_string(account_id("Pat Lee")) / "sm_zol.dat")
                                             .string()),
                         5)
                  .substr(0, 4),
              "1110");
}

// Catches two suites of one student running on two nodes at once, a new node that starts
// before the old one's last save is stored, and an old page left open.
TEST_F(DistrictTest, ASignInOnAnotherNodeTakesTheSessionOverFromTheSavedFile) {
    ASSERT_NO_FATAL_FAILURE(start_nodes());
    const auto page = answering_on_a("Kim Ito", "kims own password", 2);
    ASSERT_FALSE(HasFailure());
    PageSocket& first = *page;

    const std::string again = sign_in_at(*b_, "Kim Ito", "kims own password");
    EXPECT_EQ(first.wait_for_text(10s), zol::server::taken_over_message);
    EXPECT_TRUE(first.wait_for_close(10s));
    PageSocket second(b_->port(), again, b_->origin());
    ASSERT_TRUE(second.open());
    ASSERT_NO_FATAL_FAILURE(into_the_test(second, "03"));
    EXPECT_NE(a_->log().find("session of account " + std::to_string(account_id("Kim Ito")) +
                             " ended: taken over by a sign-in on another node"),
              std::string::npos)
        << a_->log();
}

// Catches a teacher's page that shows only its own node's sessions and score files, and an
// "End session" that never reaches the node running the suite.
TEST_F(DistrictTest, ATeacherOnOneNodeSeesAndEndsASessionOnTheOther) {
    ASSERT_NO_FATAL_FAILURE(start_nodes());
    const auto student = answering_on_a("Ana Ruiz", "anas own password", 2);
    ASSERT_FALSE(HasFailure());
    PageSocket& page = *student;

    const std::string teacher =
        first_sign_in_at(*b_, "teacher", class_command({"teacher-password"}), "the teachers own");
    // The registry shows node A's session within a heartbeat.
    Reply school;
    for (int i = 0; i < 40; ++i) {
        school = http_request(b_->port(), "GET", "/teacher/", "", teacher);
        if (school.body.find("(on node-a)") != std::string::npos)
            break;
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_NE(school.body.find("Test Mode (on node-a)"), std::string::npos) << school.body;
    const Reply csv = http_request(b_->port(), "GET", "/teacher/class.csv", "", teacher);
    EXPECT_NE(csv.body.find("Ana Ruiz,Test Mode in progress,2,"), std::string::npos) << csv.body;

    const auto asked = std::chrono::steady_clock::now();
    const Reply ended =
        http_request(b_->port(), "POST", "/teacher/end",
                     "account=" + std::to_string(account_id("Ana Ruiz")), teacher, b_->origin());
    EXPECT_EQ(ended.status, 303) << ended.body;
    EXPECT_EQ(page.wait_for_text(5s), zol::server::ended_message);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 3s);
    EXPECT_TRUE(page.wait_for_close(5s));
}

// The health check HAProxy asks: "ok" while the node reaches the store, whatever Host it names.
TEST_F(DistrictTest, TheHealthCheckSaysWhetherTheNodeReachesTheStore) {
    ASSERT_NO_FATAL_FAILURE(start_nodes());
    const Reply ok = http_request(a_->port(), "GET", "/healthz", "", "", "", "10.0.0.9:80");
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, "ok\n");
    // Node B's store file deleted: B cannot reach it any more.
    fs::remove(folder_.path() / "data-b" / zol::server::database_file);
    const Reply lost = http_request(b_->port(), "GET", "/healthz");
    EXPECT_EQ(lost.status, 503) << lost.body;
}
