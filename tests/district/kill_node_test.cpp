// A district with the real parts: three nodes sharing a private PostgreSQL database behind a
// private HAProxy configured from the shipped example. A student answering through the proxy
// loses the node running their suite as a machine is lost (everything of it killed at once)
// and, reconnecting through the proxy, goes on at the same question with every confirmed
// answer, while a teacher signed in on another node sees the run.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <thread>

#include "server/district_node.h"
#include "server/secrets.h"
#include "tests/common/postgres_cluster.h"
#include "tests/district/district.h"

namespace fs = std::filesystem;

namespace {

constexpr int district_nodes = 3;
// The terminal page's first retry after a lost connection.
constexpr auto page_retry = std::chrono::seconds(1);

std::string last_line(std::string text) {
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text.substr(text.rfind('\n') + 1);
}

std::string question_words(int n) {
    char text[32];
    std::snprintf(text, sizeof text, "QUESTION: %02d", n);
    return text;
}

// The student's score file in a node's local folder (one student in this district), if there.
std::string local_score_file(const DistrictNode& node) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(node.data / "students", error)) {
        std::ifstream in(entry.path() / "sm_zol.dat", std::ios::binary);
        if (in)
            return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    return {};
}

// The answer codes, one a question, as the score file keeps them on its sixth line.
std::string answers_of(const std::string& score) {
    return score_line(score, 5);
}

class DistrictBehindHaproxy : public ::testing::Test {
  protected:
    void SetUp() override {
        if (haproxy_program().empty())
            GTEST_SKIP() << "HAProxy is not installed (Debian's haproxy; scripts/setup-machine "
                            "installs it)";

        if (!PostgresCluster::shared().available())
            GTEST_SKIP() << "no PostgreSQL cluster: " << PostgresCluster::shared().why_not();
        ASSERT_TRUE(zol::server::secrets_ready());
        prefix_ = folder_.path() / "prefix";
        const fs::path log = folder_.path() / "install.log";
        const std::string install = std::string(ZOL_CMAKE) + " --install '" + ZOL_BINARY_DIR +
                                    "' --prefix '" + prefix_.string() + "' >'" + log.string() +
                                    "' 2>&1 && " + ZOL_CMAKE + " --install '" + ZOL_BINARY_DIR +
                                    "' --prefix '" + prefix_.string() + "' --component server >>'" +
                                    log.string() + "' 2>&1";
        ASSERT_EQ(std::system(install.c_str()), 0) << read_whole_file(log.string());
        setenv("ZOL_PRINTER", (folder_.path() / "printer.txt").c_str(), 1);

        database_ = std::make_unique<PostgresDatabase>();
        fs::create_directories(folder_.path() / "district");
        district_ = std::make_unique<District>(folder_.path() / "district", prefix_,
                                               DistrictPlan{district_nodes, 20, database_->url()});
        ASSERT_TRUE(district_->wait_until_up(std::chrono::seconds(30)))
            << district_->proxy_command("show stat");
    }

    DistrictBrowser browser() const { return {district_->port(), district_->origin(), {}, {}}; }

    // A new account's first sign-in through the proxy, its own password chosen.
    DistrictBrowser first_sign_in(const std::string& one_time, const std::string& name,
                                  const std::string& password) {
        DistrictBrowser page = browser();
        const Reply asked = page.request(
            "POST", "/login", "name=" + form_value(name) + "&password=" + form_value(one_time));
        EXPECT_EQ(asked.status, 200) << asked.body;
        const Reply chose = page.request("POST", "/password",
                                         "change_token=" + change_token_in(asked.body) +
                                             "&new_password=" + form_value(password) +
                                             "&repeat_password=" + form_value(password));
        EXPECT_EQ(chose.status, 303) << chose.body;
        return page;
    }

    ScratchFolder folder_;
    fs::path prefix_;
    std::unique_ptr<PostgresDatabase> database_;
    std::unique_ptr<District> district_;
};

// The answer to the question on screen: A or F (whichever letters it has), or skipped.
void answer(PageSocket& page, int question, bool skip) {
    if (skip) {
        page.keys("s");
    } else {
        page.keys("a");
        if (page.wait_for_screen(question_words(question + 1), std::chrono::seconds(3)))
            return;
        page.keys("f");
    }
    ASSERT_TRUE(page.wait_for_screen(question_words(question + 1))) << page.screen_words();
}

TEST_F(DistrictBehindHaproxy, KillingTheNodeOfAStudentLosesNoConfirmedAnswer) {
    const std::string one_time = last_line(district_->class_command({"add", "Pat Lee"}));
    DistrictBrowser student = first_sign_in(one_time, "Pat Lee", "pats own password");
    ASSERT_FALSE(student.token.empty());
    const std::string holder = student.node();
    ASSERT_FALSE(holder.empty()) << "the proxy named no node";

    std::string confirmed;
    std::chrono::steady_clock::time_point killed;
    {
        PageSocket page(district_->port(), student.token, student.origin, student.route);
        ASSERT_TRUE(page.open());
        ASSERT_TRUE(page.wait_for_screen("ZOL MATH - [Student Name]")) << page.screen_words();
        page.keys(std::string(7, '\x7f') + "PAT\r");
        ASSERT_TRUE(page.wait_for_screen("<SPACE BAR> START")) << page.screen_words();
        page.keys(" ");
        ASSERT_TRUE(page.wait_for_screen("ZOL MATH MENU")) << page.screen_words();
        page.keys("b");
        ASSERT_TRUE(page.wait_for_screen("SPACE BAR begin")) << page.screen_words();
        page.keys(" ");
        ASSERT_TRUE(page.wait_for_screen(question_words(1))) << page.screen_words();
        for (int question = 1; question <= 3; ++question)
            ASSERT_NO_FATAL_FAILURE(answer(page, question, question == 2));
        // What the program wrote on the node, each answer as it was confirmed.
        confirmed = answers_of(local_score_file(district_->node(holder)));
        ASSERT_GE(confirmed.size(), 3u);
        ASSERT_NE(confirmed[0], '0') << "question 1 was not written: " << confirmed;
        ASSERT_NE(confirmed[2], '0') << "question 3 was not written: " << confirmed;
        // The node stores each write as it sees it; a moment lets the last one reach the store.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        killed = std::chrono::steady_clock::now();
        district_->kill_node(holder);
        EXPECT_TRUE(page.wait_for_close(std::chrono::seconds(10)));
    }

    // The page tries again as the terminal page does, with both cookies, through the proxy. The
    // student may type as soon as the suite's first screen (its logo) comes: keys typed then wait
    // for the title.
    std::unique_ptr<PageSocket> again;
    bool back = false;
    for (int attempt = 0; attempt < 30 && !back; ++attempt) {
        std::this_thread::sleep_for(page_retry);
        again = std::make_unique<PageSocket>(district_->port(), student.token, student.origin,
                                             student.route);
        back = again->open() && again->wait_for_output(std::chrono::seconds(15));
    }
    ASSERT_TRUE(back) << "no node took the student over";
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count();
    RecordProperty("seconds_until_typing_again", std::to_string(waited));
    // A dead node is not waited for as a live one would be (for its suite to save).
    EXPECT_LT(waited, std::chrono::duration<double>(zol::server::takeover_patience).count());
    ASSERT_TRUE(again->wait_for_screen("<SPACE BAR> START")) << again->screen_words();
    again->keys(" ");
    ASSERT_TRUE(again->wait_for_screen("ZOL MATH MENU")) << again->screen_words();
    again->keys("b");
    // The test goes on at the question after the last confirmed one.
    ASSERT_TRUE(again->wait_for_screen("SPACE BAR")) << again->screen_words();
    again->keys(" ");
    ASSERT_TRUE(again->wait_for_screen(question_words(4))) << again->screen_words();
    std::string successor;
    for (const DistrictNode& node : district_->nodes())
        if (node.name != holder && !local_score_file(node).empty())
            successor = node.name;
    ASSERT_FALSE(successor.empty()) << "no other node holds the student's folder";
    EXPECT_EQ(answers_of(local_score_file(district_->node(successor))), confirmed);

    // A teacher on the node left over sees the student signed in and the answers counted.
    std::string third;
    for (const DistrictNode& node : district_->nodes())
        if (node.name != holder && node.name != successor)
            third = node.name;
    const std::string teacher_once = last_line(district_->class_command({"teacher-password"}));
    DistrictBrowser teacher = browser();
    teacher.route = "zol_node=" + third;
    const Reply asked =
        teacher.request("POST", "/login", "name=teacher&password=" + form_value(teacher_once));
    ASSERT_EQ(asked.status, 200) << asked.body;
    const Reply chose = teacher.request("POST", "/password",
                                        "change_token=" + change_token_in(asked.body) +
                                            "&new_password=teachpass1&repeat_password=teachpass1");
    ASSERT_EQ(chose.location, "/teacher/") << chose.body;
    EXPECT_EQ(teacher.node(), third);
    bool seen = false;
    for (int tries = 0; tries < 50 && !seen; ++tries) {
        const std::string page = teacher.request("GET", "/teacher/").body;
        const auto sessions = page.find("Signed in now");
        seen = sessions != std::string::npos &&
               page.find("Pat Lee", sessions) != std::string::npos &&
               page.find("Test Mode", sessions) != std::string::npos;
        if (!seen)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_TRUE(seen) << teacher.request("GET", "/teacher/").body;
}

}  // namespace
