// The server with the real installed suite: a student signs in, the programs run on a
// pseudo-terminal of the student's own, keys go in and the screen comes out, and a lost or
// ended session is hung up so the programs save the run.
#include "server/control_message.h"
#include "tests/server/server_fixture.h"

namespace {

// The name entry of a first use, which starts with the account's name: rubbed out, so that
// what the test types next is the whole name.
void empty_the_name_field(PageSocket& page, const std::string& account) {
    ASSERT_TRUE(page.wait_for_screen("Enter Student Name: " + account)) << page.screen_words();
    page.keys(std::string(account.size(), '\x7f'));
}

// From a fresh folder (the name asked first) to question 1 of the timed test, the account's name
// in the field replaced by `name`.
void to_first_question(PageSocket& page, const std::string& account, const std::string& name) {
    ASSERT_TRUE(page.wait_for_screen("ZOL MATH - [Student Name]")) << page.screen_words();
    ASSERT_NO_FATAL_FAILURE(empty_the_name_field(page, account));
    page.keys(name + "\r");
    ASSERT_TRUE(page.wait_for_screen("<SPACE BAR> START")) << page.screen_words();
    page.keys(" ");
    ASSERT_TRUE(page.wait_for_screen("ZOL MATH MENU : TEST #1")) << page.screen_words();
    page.keys("b");
    ASSERT_TRUE(page.wait_for_screen("SPACE BAR begin")) << page.screen_words();
    page.keys(" ");
    ASSERT_TRUE(page.wait_for_screen("QUESTION: 01")) << page.screen_words();
}

}  // namespace

TEST_F(ServerTest, AStudentsKeysReachTheSuiteAndALostConnectionIsHungUpAfterTheGraceTime) {
    start(std::chrono::seconds(1));
    const std::string token = first_sign_in("Pat Lee", "pats own password");
    {
        PageSocket page(port(), token, origin());
        ASSERT_TRUE(page.open());
        ASSERT_NO_FATAL_FAILURE(to_first_question(page, "Pat Lee", "PAT"));
        // The pictures and the colours come as a 256-colour xterm with sixel would get them.
        EXPECT_NE(page.raw().find("\x1b["), std::string::npos);
        page.keys("s");  // question 1 skipped
        ASSERT_TRUE(page.wait_for_screen("QUESTION: 02")) << page.screen_words();
    }
    // The page has gone; after the grace time (1 s) the programs are hung up and save the run.
    // The skipped question is in the file already (it was saved when given), so the wait for the
    // file alone would not wait for the hang-up.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(wait_for_score("Pat Lee", [](const std::string& score) {
        return score_line(score, 3) == "1";
    })) << score_file("Pat Lee");
    const std::string score = score_file("Pat Lee");
    EXPECT_EQ(score_line(score, 0), "PAT");
    EXPECT_EQ(score_line(score, 5).substr(0, 2), "90") << score;
    // The next page starts the suite afresh from the student's own score file; while the last
    // run is still saving it is told so, and tries again as the terminal page does.
    bool restarted = false;
    for (int attempt = 0; attempt < 40 && !restarted; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        PageSocket again(port(), token, origin());
        ASSERT_TRUE(again.open());
        restarted = again.wait_for_screen("<SPACE BAR> START");
        if (!restarted) {
            ASSERT_EQ(again.wait_for_text(), zol::server::saving_message)
                << again.screen_words() << again.raw().substr(0, 300);
        }
    }
    EXPECT_TRUE(restarted);
}

TEST_F(ServerTest, ExtraTimeSetForAStudentIsTheTimeOfTheirFreshTest) {
    start();
    const std::string token = first_sign_in("Ana Ruiz", "anas own password");
    class_command({"time", "Ana Ruiz", "90"});
    PageSocket page(port(), token, origin());
    ASSERT_TRUE(page.open());
    ASSERT_NO_FATAL_FAILURE(to_first_question(page, "Ana Ruiz", "ANA"));
    // The clock starts at 90:00 and may have ticked once by the time the screen is read.
    EXPECT_TRUE(page.wait_for_screen("TIME: 90:00") || page.wait_for_screen("TIME: 89:59"))
        << page.screen_words();
    EXPECT_EQ(score_line(score_file("Ana Ruiz"), 1), "5400");
}

TEST_F(ServerTest, WithinTheGraceTimeThePageComesBackToTheSameScreenAndASecondPageTakesOver) {
    start();
    const std::string token = first_sign_in("Kim", "kims own password");
    {
        PageSocket page(port(), token, origin());
        ASSERT_TRUE(page.open());
        ASSERT_NO_FATAL_FAILURE(empty_the_name_field(page, "Kim"));
        page.keys("KI");
        ASSERT_TRUE(page.wait_for_screen("Enter Student Name: KI"));
    }
    PageSocket back(port(), token, origin());
    ASSERT_TRUE(back.open());
    // The whole screen again, with what was typed before the connection was lost.
    ASSERT_TRUE(back.wait_for_screen("Enter Student Name: KI")) << back.screen_words();
    back.keys("M");
    ASSERT_TRUE(back.wait_for_screen("KIM"));

    PageSocket second(port(), token, origin());
    ASSERT_TRUE(second.open());
    EXPECT_EQ(back.wait_for_text(), zol::server::taken_over_message);
    EXPECT_TRUE(back.wait_for_close());
    ASSERT_TRUE(second.wait_for_screen("Enter Student Name: KIM")) << second.screen_words();
    // A repaint on request draws the screen again too.
    second.clear_screen();
    second.control("repaint");
    EXPECT_TRUE(second.wait_for_screen("Enter Student Name: KIM")) << second.screen_words();
    second.control("ping");
    EXPECT_EQ(second.wait_for_text(), zol::server::pong_message);

    // Signing in again elsewhere takes the session too, and the old cookie stops working.
    const std::string newer = sign_in("kim", "kims own password");
    EXPECT_NE(newer, token);
    EXPECT_EQ(upgrade_status(port(), token, origin()), 403);
    PageSocket third(port(), newer, origin());
    ASSERT_TRUE(third.open());
    EXPECT_TRUE(third.wait_for_screen("Enter Student Name: KIM"));
}

TEST_F(ServerTest, SigningOutHangsUpAndTheProgramsSave) {
    start();
    const std::string token = first_sign_in("Lee", "lees own password");
    PageSocket page(port(), token, origin());
    ASSERT_TRUE(page.open());
    ASSERT_NO_FATAL_FAILURE(to_first_question(page, "Lee", "LEE"));
    const Reply out = http_request(port(), "POST", "/logout", "", token, origin());
    EXPECT_EQ(out.status, 303);
    EXPECT_NE(out.set_cookie.find("Max-Age=0"), std::string::npos);
    EXPECT_EQ(page.wait_for_text(), "signed-out");
    EXPECT_TRUE(page.wait_for_close());
    EXPECT_TRUE(wait_for_score("Lee", [](const std::string& score) {
        return score_line(score, 3) == "1";
    })) << score_file("Lee");
    EXPECT_EQ(upgrade_status(port(), token, origin()), 403);
}

// The test chosen on the sign-in page is the one the suite starts with (the launcher keeps it as
// the test used last); a choice other than 1, 2 or 3 is refused before the password is checked.
TEST_F(ServerTest, TheTestChosenAtTheSignInStartsTheSuite) {
    start();
    first_sign_in("Kim Lo", "kims own password");
    const std::string form = "name=Kim+Lo&password=kims+own+password";
    for (const char* wrong : {"7", "0", "22", "2;x"})
        EXPECT_EQ(
            http_request(port(), "POST", "/login", form + "&test=" + wrong, "", origin()).status,
            400)
            << wrong;
    const Reply chose = http_request(port(), "POST", "/login", form + "&test=3", "", origin());
    ASSERT_EQ(chose.location, "/terminal");
    PageSocket page(port(), chose.token, origin());
    ASSERT_TRUE(page.open());
    const std::filesystem::path last_test = home("Kim Lo") / ".zolmath-test";
    std::string kept;
    for (int tries = 0; tries < 200 && kept.rfind('3', 0) != 0; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kept = std::filesystem::exists(last_test) ? read_whole_file(last_test.string()) : "";
    }
    EXPECT_EQ(kept.rfind('3', 0), 0u) << kept;
}

TEST_F(ServerTest, OneStudentsCookieOpensOnlyThatStudentsSession) {
    start();
    const std::string pat = first_sign_in("Pat", "pats own password");
    const std::string kim = first_sign_in("Kim", "kims own password");
    PageSocket pats_page(port(), pat, origin());
    ASSERT_TRUE(pats_page.open());
    ASSERT_TRUE(pats_page.wait_for_screen("Enter Student Name:"));
    // The suite runs in Pat's folder, named by account id; Kim's is not touched.
    EXPECT_TRUE(std::filesystem::exists(home("Pat") / "zm_zol.dat"));
    EXPECT_FALSE(std::filesystem::exists(home("Kim")));
    EXPECT_EQ(home("Pat").parent_path(), data_ / "students");
    EXPECT_EQ(home("Pat").filename(), std::to_string(account_id("Pat")));

    PageSocket kims_page(port(), kim, origin());
    ASSERT_TRUE(kims_page.open());
    ASSERT_TRUE(kims_page.wait_for_screen("Enter Student Name:"));
    EXPECT_TRUE(std::filesystem::exists(home("Kim") / "zm_zol.dat"));
    // Kim's page did not take Pat's session over.
    pats_page.control("ping");
    EXPECT_EQ(pats_page.wait_for_text(), zol::server::pong_message);
}

TEST_F(ServerTest, TheUpgradeNeedsTheCookieAndThisServersOrigin) {
    start();
    const std::string token = first_sign_in("Pat", "pats own password");
    struct Case {
        std::string token;
        std::string origin;
        int status;
    } cases[] = {
        {"", origin(), 403},
        {std::string(64, 'a'), origin(), 403},
        {token, "", 403},
        {token, "http://evil.example", 403},
        {token, "http://127.0.0.1:1", 403},
        {token, "null", 403},
    };
    for (const Case& c : cases)
        EXPECT_EQ(upgrade_status(port(), c.token, c.origin), c.status) << c.origin;
    // The teacher signs in to pages, not to a terminal.
    const Reply teacher =
        choose_password("teacher", class_command({"teacher-password"}), "teachers password");
    EXPECT_EQ(teacher.location, "/teacher/");
    EXPECT_EQ(upgrade_status(port(), teacher.token, origin()), 403);
    EXPECT_EQ(http_request(port(), "GET", "/teacher/", "", teacher.token).status, 200);
    EXPECT_EQ(http_request(port(), "GET", "/teacher/", "", token).status, 403);
    EXPECT_EQ(http_request(port(), "GET", "/teacher/", "").status, 403);
}

TEST_F(ServerTest, OnlyThisServersNamesAndPagesAreAnswered) {
    settings_.host_names = {"room12.school"};
    start();
    const std::string token = first_sign_in("Pat", "pats own password");
    const std::string port_text = ":" + std::to_string(port());
    const std::string own = "room12.school" + port_text;
    const std::string foreign = "rebound.example" + port_text;
    // A page whose own name was pointed at this machine: its Host and Origin agree, yet neither
    // is a name of this server.
    EXPECT_EQ(http_request(port(), "GET", "/", "", "", "", foreign).status, 421);
    EXPECT_EQ(http_request(port(), "POST", "/login", "name=Pat&password=pats+own+password", "",
                           "http://" + foreign, foreign)
                  .status,
              421);
    EXPECT_EQ(upgrade_status(port(), token, "http://" + foreign, foreign), 421);
    // A configured name works for pages, sign-in and the session.
    EXPECT_EQ(http_request(port(), "GET", "/", "", "", "", own).status, 200);
    const Reply signed_in = http_request(
        port(), "POST", "/login", "name=Pat&password=pats+own+password", "", "http://" + own, own);
    EXPECT_EQ(signed_in.status, 303);
    EXPECT_EQ(upgrade_status(port(), signed_in.token, "http://" + own, own), 101);
    // Our own name with another site's page as the Origin.
    EXPECT_EQ(upgrade_status(port(), signed_in.token, "http://" + foreign, own), 403);
    EXPECT_EQ(http_request(port(), "POST", "/login", "name=Pat&password=pats+own+password", "",
                           "http://" + foreign, own)
                  .status,
              403);
}

TEST_F(ServerTest, MessagesPastTheirLimitsAreRefused) {
    start();
    const std::string token = first_sign_in("Pat", "pats own password");
    EXPECT_EQ(http_request(port(), "POST", "/login", std::string(9000, 'a'), "", origin()).status,
              413);
    PageSocket page(port(), token, origin());
    ASSERT_TRUE(page.open());
    ASSERT_TRUE(page.wait_for_screen("Enter Student Name:"));
    page.keys(std::string(65 * 1024, 'y'));
    EXPECT_TRUE(page.wait_for_close());
}
