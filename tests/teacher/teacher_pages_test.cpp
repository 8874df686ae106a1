// The teacher's pages on the real server with the installed suite: only the teacher's cookie
// opens them, student text is escaped, the history shows, and a live session can be ended.
#include <gtest/gtest.h>

#include <thread>

#include "formats/analysis_table.h"
#include "tests/analysis/analysis_files.h"
#include "tests/server/server_fixture.h"

namespace zol {

namespace {

class TeacherPages : public ServerTest {
  protected:
    // The teacher's first sign-in with a fresh one-time password; the session token.
    std::string teacher_token() {
        const Reply reply =
            choose_password("teacher", class_command({"teacher-password"}), "teachpass1");
        EXPECT_EQ(reply.location, "/teacher/");
        return reply.token;
    }

    // Reads the class page until it holds `text` (the programs take a moment to start).
    bool class_page_shows(const std::string& token, const std::string& text) {
        for (int tries = 0; tries < 100; ++tries) {
            if (http_request(port(), "GET", "/teacher/", "", token).body.find(text) !=
                std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }
};

TEST_F(TeacherPages, OnlyTheTeacherReachesThemAndStudentTextIsEscaped) {
    start();
    const std::string student = first_sign_in("Ann <b>", "annpass12");
    const std::string teacher = teacher_token();
    const auto id = std::to_string(account_id("Ann <b>"));
    std::filesystem::create_directories(home("Ann <b>"));
    write_file((home("Ann <b>") / "sm_zol.dat").string(),
               ::score_file("<img src=x> Jos\x82", std::string(60, '1')));

    for (const std::string& target : std::vector<std::string>{
             "/teacher/", "/teacher/class.csv", "/teacher/questions", "/teacher/student/" + id}) {
        EXPECT_EQ(http_request(port(), "GET", target).status, 403) << target;
        EXPECT_EQ(http_request(port(), "GET", target, "", student).status, 403) << target;
        EXPECT_EQ(http_request(port(), "GET", target, "", teacher).status, 200) << target;
    }
    EXPECT_EQ(
        http_request(port(), "POST", "/teacher/end", "account=" + id, student, origin()).status,
        403);

    const std::string class_page = http_request(port(), "GET", "/teacher/", "", teacher).body;
    EXPECT_NE(class_page.find("Ann &lt;b&gt;"), std::string::npos);
    EXPECT_EQ(class_page.find("Ann <b>"), std::string::npos);
    const std::string student_page =
        http_request(port(), "GET", "/teacher/student/" + id, "", teacher).body;
    // The name in the score file is code page 437 (é is 0x82); the page is UTF-8, in the
    // summary and in the history of attempts alike.
    const std::string shown_name = "&lt;img src=x&gt; Jos\u00e9";
    const std::size_t summary = student_page.find(shown_name);
    EXPECT_NE(summary, std::string::npos) << student_page;
    EXPECT_NE(student_page.find(shown_name, summary + 1), std::string::npos) << student_page;
    EXPECT_EQ(student_page.find('\x82'), std::string::npos);
    EXPECT_EQ(student_page.find("<img"), std::string::npos);
    // The finished test in the score file is in the history now.
    EXPECT_NE(student_page.find("<table id=\"attempts\">"), std::string::npos) << student_page;
    const std::string csv = http_request(port(), "GET", "/teacher/class.csv", "", teacher).body;
    EXPECT_NE(csv.find("\r\nAnn <b>,Test Mode completed,60,"), std::string::npos) << csv;
    EXPECT_EQ(http_request(port(), "GET", "/teacher/student/999", "", teacher).status, 404);
}

TEST_F(TeacherPages, TheTeacherSeesWhoIsInWhichProgramAndEndsASession) {
    start();
    const std::string student = first_sign_in("Bo", "bopass123");
    const std::string teacher = teacher_token();
    const auto id = std::to_string(account_id("Bo"));
    EXPECT_TRUE(class_page_shows(teacher, "No one is signed in."));

    PageSocket page(port(), student, origin());
    ASSERT_TRUE(page.open());
    // A new student enters a name first.
    EXPECT_TRUE(class_page_shows(teacher, "<td>Bo</td><td>connected</td><td>Enter Name</td>"));
    // The form must come from the server's own page.
    EXPECT_EQ(http_request(port(), "POST", "/teacher/end", "account=" + id, teacher).status, 403);
    EXPECT_EQ(http_request(port(), "POST", "/teacher/end", "account=" + id, teacher,
                           "http://elsewhere.example")
                  .status,
              403);
    const Reply ended =
        http_request(port(), "POST", "/teacher/end", "account=" + id, teacher, origin());
    EXPECT_EQ(ended.status, 303);
    EXPECT_EQ(ended.location, "/teacher/");
    EXPECT_EQ(page.wait_for_text(), "ended");
    EXPECT_TRUE(class_page_shows(teacher, "No one is signed in."));
}

// The pages are of one practice test at a time: a student with runs in tests 1 and 2 shows
// each test's figures on its own ?test=N page, in the CSV and in the history, with links to the
// other tests; any test but 1, 2 or 3 is refused.
TEST_F(TeacherPages, EachPageShowsOneTestChosenByTheQuery) {
    start();
    first_sign_in("Bo Test", "bopass123");
    const std::string teacher = teacher_token();
    const auto id = std::to_string(account_id("Bo Test"));
    // Test 2 answered by its own key, test 1 left blank: 60 right in one, none in the other.
    zol::AnalysisTable key{};
    ASSERT_EQ(zol::read_analysis_table_file(
                  (prefix_ / "share/zolmath/test2" / zol::analysis_table_file_name).c_str(), key),
              zol::FileResult::ok);
    std::string keys;
    for (int q = 0; q < 60; ++q)
        keys += static_cast<char>('0' + key[static_cast<std::size_t>(q)]);
    std::filesystem::create_directories(home("Bo Test") / "test2");
    write_file((home("Bo Test") / "sm_zol.dat").string(),
               ::score_file("Bo One", std::string(60, '0')));
    write_file((home("Bo Test") / "test2" / "sm_zol.dat").string(), ::score_file("Bo Two", keys));

    struct Case {
        std::string query;
        std::string csv_row;
        std::string history_name;  // the name the kept run of that test gave
        std::string other_name;
    };
    const Case cases[] = {
        {"", "\r\nBo Test,Test Mode completed,0,0,0.0,", "Bo One", "Bo Two"},
        {"?test=1", "\r\nBo Test,Test Mode completed,0,0,0.0,", "Bo One", "Bo Two"},
        {"?test=2", "\r\nBo Test,Test Mode completed,60,60,100.0,", "Bo Two", "Bo One"},
        {"?test=3", "\r\nBo Test,No name entered,", "", "Bo One"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const auto csv = http_request(port(), "GET", "/teacher/class.csv" + c.query, "", teacher);
        EXPECT_EQ(csv.status, 200);
        EXPECT_NE(csv.body.find(c.csv_row), std::string::npos) << csv.body;
        const std::string page =
            http_request(port(), "GET", "/teacher/" + c.query, "", teacher).body;
        // The links to the CSV and a student's page stay on this test (test 1 needs no query);
        // the other tests are links.
        const std::string kept = c.query == "?test=1" ? "" : c.query;
        EXPECT_NE(page.find("href=\"/teacher/class.csv" + kept + "\""), std::string::npos);
        EXPECT_NE(page.find("href=\"/teacher/student/" + id + kept + "\""), std::string::npos);
        const std::string current = c.query.empty() ? "1" : c.query.substr(6);
        for (const char* test : {"1", "2", "3"})
            EXPECT_EQ(
                page.find(std::string("href=\"/teacher/?test=") + test + "\"") == std::string::npos,
                test == current)
                << test;
        EXPECT_NE(page.find("<strong>Test " + current + "</strong>"), std::string::npos);
        const std::string student =
            http_request(port(), "GET", "/teacher/student/" + id + c.query, "", teacher).body;
        EXPECT_EQ(student.find(c.other_name), std::string::npos) << student;
        if (!c.history_name.empty()) {
            EXPECT_NE(student.find(c.history_name), std::string::npos) << student;
            EXPECT_NE(student.find("<table id=\"attempts\">"), std::string::npos) << student;
        }
        EXPECT_EQ(http_request(port(), "GET", "/teacher/questions" + c.query, "", teacher).status,
                  200);
    }
    for (const char* wrong : {"?test=4", "?test=0", "?test=22", "?test=", "?test=2x"})
        for (const std::string path : {"/teacher/", "/teacher/class.csv", "/teacher/questions"})
            EXPECT_EQ(http_request(port(), "GET", path + wrong, "", teacher).status, 400)
                << path << wrong;
}

}  // namespace

}  // namespace zol
