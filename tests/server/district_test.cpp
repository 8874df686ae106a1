// A district: two real zolmath-server processes, each with its own data folder (the node's
// cache), sharing one store. A student's work follows them from node to node, one node at a
// time, and a teacher on either node sees and ends what runs on the other.
#include <signal.h>

#include "server/control_message.h"
#include "server/student_files.h"
#include "tests/server/server_fixture.h"
#include "tests/server/server_process.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class DistrictTest : public ServerTest {
  protected:
    // Both nodes name the test's PostgreSQL database; with SQLite, node A keeps the store in its
    // data folder and node B reaches the same file.
    void start_nodes() {
        a_ = node("node-a", data_);
        ASSERT_NE(a_->port(), 0) << a_->log();
        const fs::path b_data = folder_.path() / "data-b";
        fs::create_directories(b_data);
        if (!database_.postgresql())
            fs::create_symlink(data_ / zol::server::database_file,
                               b_data / zol::server::database_file);
        b_ = node("node-b", b_data);
        ASSERT_NE(b_->port(), 0) << b_->log();
    }

    std::unique_ptr<ServerProcess> node(const std::string& name, const fs::path& data) {
        std::vector<std::string> arguments{"--node", name};
        if (!settings_.database.empty())
            arguments.insert(arguments.end(), {"--database", settings_.database});
        return std::make_unique<ServerProcess>(data, settings_.launcher, data.string() + ".log",
                                               arguments);
    }

    // The sign-in of a new account on `node`: its one-time password, then its own.
    std::string first_sign_in_at(const ServerProcess& node, const std::string& name,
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
    std::string sign_in_at(const ServerProcess& node, const std::string& name,
                           const std::string& password) {
        const Reply reply = http_request(
            node.port(), "POST", "/login",
            "name=" + form_value(name) + "&password=" + form_value(password), "", node.origin());
        EXPECT_EQ(reply.status, 303) << reply.body;
        return reply.token;
    }

    // The answers line of the student's score file as the store keeps it.
    std::string stored_answers(const std::string& name) {
        zol::server::Store store = database_.open(data_);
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

    std::unique_ptr<ServerProcess> a_;
    std::unique_ptr<ServerProcess> b_;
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

// The health check HAProxy asks: "ok" while the node reaches the store, whatever Host it names;
// catches a node that goes on saying "ok" after its store is gone.
TEST_F(DistrictTest, TheHealthCheckSaysWhetherTheNodeReachesTheStore) {
    ASSERT_NO_FATAL_FAILURE(start_nodes());
    const Reply ok = http_request(a_->port(), "GET", "/healthz", "", "", "", "10.0.0.9:80");
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, "ok\n");
    // Node B's store file deleted: B cannot reach it any more.
    fs::remove(folder_.path() / "data-b" / zol::server::database_file);
    // The node's beats no longer reach it: within a few seconds its check says so.
    Reply lost;
    for (int i = 0; i < 60 && lost.status != 503; ++i) {
        std::this_thread::sleep_for(100ms);
        lost = http_request(b_->port(), "GET", "/healthz");
    }
    EXPECT_EQ(lost.status, 503) << lost.body;
}
