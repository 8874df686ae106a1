// The class keeps working through faults: a locked, read-only, full, deleted or replaced
// database, a flood of connections from one address, guessing from a stranger's address, and a
// student revoked while their page is open.
#include <sys/resource.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <csignal>
#include <cstdio>
#include <future>

#include "server/control_message.h"
#include "tests/server/server_fixture.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tcp = boost::asio::ip::tcp;

namespace {

// The fault tests look for this text inside a 503 answer's body, so it must match the server's
// wording exactly, though the page around it may change.
constexpr const char* unreachable =
    "the class server cannot reach its records; try again in a minute";

// Builds a sign-in form body. Only spaces are encoded, so names and passwords given here must hold
// no other character that form encoding escapes, such as & or %. "Pat" with "a guess" gives
// name=Pat&password=a+guess.
std::string form_for(const std::string& name, const std::string& password) {
    std::string form = "name=";
    for (char c : name)
        form += c == ' ' ? std::string("+") : std::string(1, c);
    form += "&password=";
    for (char c : password)
        form += c == ' ' ? std::string("+") : std::string(1, c);
    return form;
}

// The status line's number of what the server answers `text`, sent as it is; 0 for none.
int raw_status(unsigned short port, const std::string& text) {
    // The context is never run: the connect, write and read below all block until they finish or
    // fail.
    boost::asio::io_context io;
    tcp::socket socket(io);
    boost::system::error_code error;
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), port}, error);
    if (error)
        return 0;
    boost::asio::write(socket, boost::asio::buffer(text), error);
    // Twelve characters hold just "HTTP/1.1 " and three digits. The read stops when they are full
    // or the server closes; after an early close the rest stay NUL, the prefix does not match and
    // the result is 0. "HTTP/1.1 403" gives 403, read from offset 9.
    std::string answer(12, '\0');
    boost::asio::read(socket, boost::asio::buffer(answer), error);
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
}

}  // namespace

TEST_F(ServerTest, ADatabaseLockedByAnotherProcessHoldsUpNoStudentsKeys) {
    start();
    const std::string pat = first_sign_in("Pat", "pats own password");
    // Kim's account and password must be in the database before the lock is taken, since making
    // them needs writes of their own.
    first_sign_in("Kim", "kims own password");
    PageSocket page(port(), pat, origin());
    ASSERT_TRUE(page.open());
    ASSERT_TRUE(page.wait_for_screen("Enter Student Name:")) << page.screen_words();

    // The holder keeps the lock for 8 seconds, longer than the 7 seconds of typing below, so every
    // key is sent while it is held. The single quotes keep a path with spaces in one piece for the
    // shell.
    const std::string hold =
        std::string(ZOL_LOCK_HOLDER) + " '" + (data_ / zol::server::database_file).string() + "' 8";
    FILE* holder = popen(hold.c_str(), "r");
    ASSERT_NE(holder, nullptr);
    char said[16] = {};
    // This blocks until the holder has the write lock and has flushed its line, so nothing below
    // can run before the database is locked.
    ASSERT_NE(std::fgets(said, sizeof said, holder), nullptr);
    ASSERT_STREQ(said, "locked\n");
    const auto locked_at = std::chrono::steady_clock::now();
    // Kim signs in meanwhile: the sign-in's token must be written, and waits for the lock.
    auto signing_in = std::async(std::launch::async, [this] {
        // The request has a thread of its own because it may not be answered until the lock goes,
        // and the typing must go on beside it.
        return http_request(port(), "POST", "/login", form_for("Kim", "kims own password"), "",
                            origin());
    });
    // Pat types all through the lock; every key is on the screen within 100 ms.
    auto slowest = std::chrono::steady_clock::duration::zero();
    std::string keys;
    // Each turn sleeps 200 ms, so 7 seconds allow up to 35 turns, more than the alphabet has; the
    // letter therefore wraps from Z to A.
    for (char letter = 'A'; std::chrono::steady_clock::now() - locked_at < 7s; ++letter) {
        if (letter > 'Z')
            letter = 'A';
        const auto sent = std::chrono::steady_clock::now();
        // After the first turn a delete goes ahead of the new letter, so the field holds one typed
        // letter at a time: "PatA" becomes "PatB". As the letter changes each turn, the screen
        // left by the last key cannot satisfy the wait below.
        page.keys(keys.empty() ? std::string(1, letter) : std::string("\x7f") + letter);
        keys = letter;
        // The field starts with the account's name.
        ASSERT_TRUE(page.wait_for_screen("Enter Student Name: Pat" + keys, 5s))
            << page.screen_words();
        // The slowest key is what counts; an average would hide a single stall. The wait's own 5
        // seconds only decide when to give up, and the 100 ms limit is checked after the loop.
        slowest = std::max(slowest, std::chrono::steady_clock::now() - sent);
        std::this_thread::sleep_for(200ms);
    }
    EXPECT_LT(slowest, 100ms)
        << std::chrono::duration_cast<std::chrono::milliseconds>(slowest).count() << " ms";
    // Either outcome is right: 303 when the lock went in time for the token to be written, or 503
    // with the message when the server stopped waiting first.
    const Reply waited = signing_in.get();
    EXPECT_TRUE(waited.status == 303 ||
                (waited.status == 503 && waited.body.find(unreachable) != std::string::npos))
        << waited.status << waited.body;
    // pclose waits for the holder to exit, so its lock is surely gone before Kim signs in again.
    pclose(holder);
    // The lock gone, the same server signs Kim in.
    EXPECT_EQ(sign_in("Kim", "kims own password").size(), 64u);
}

TEST_F(ServerTest, AReadOnlyOrFullDataFolderIsAnswered503AndTheClassGoesOn) {
    start();
    const std::string pat = first_sign_in("Pat", "pats own password");
    first_sign_in("Kim", "kims own password");
    PageSocket page(port(), pat, origin());
    ASSERT_TRUE(page.open());
    ASSERT_TRUE(page.wait_for_screen("Enter Student Name:")) << page.screen_words();

    // Both the database and its write-ahead log are named, because in that mode SQLite puts new
    // commits in the log and the main file alone would not stop them.
    const std::string files = "'" + (data_ / "server.sqlite").string() + "' '" +
                              (data_ / "server.sqlite-wal").string() + "'";
    // One way to make the data folder unwritable, and how to undo it. A successful make must be
    // followed by mend, or the fault would outlast its turn and spoil the next one and the
    // fixture's cleaning up.
    struct Fault {
        const char* name;
        std::function<std::string()> make;  // empty when made, else why it cannot be
        std::function<void()> mend;
    } faults[] = {
        {"read-only",
         [&]() -> std::string {
             // The immutable flag stops root as well, which ordinary permission bits would not,
             // but only a privileged process can set it.
             if (geteuid() != 0)
                 return "making files immutable needs root";
             return std::system(("chattr +i " + files + " 2>/dev/null").c_str()) == 0
                        ? ""
                        : "this file system has no immutable files";
         },
         [&] { std::system(("chattr -i " + files).c_str()); }},
        // A full disk, for this process alone: no file may grow past one byte.
        {"full",
         []() -> std::string {
             // By default, writing past the limit raises SIGXFSZ and ends the process. With the
             // signal ignored the write fails with an error instead, which the server can answer.
             std::signal(SIGXFSZ, SIG_IGN);
             // Only the soft limit is lowered. The hard one stays unlimited, so mend can raise the
             // soft limit again without privilege.
             const rlimit tiny{1, RLIM_INFINITY};
             return setrlimit(RLIMIT_FSIZE, &tiny) == 0 ? "" : "cannot limit the file size";
         },
         [] {
             const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
             setrlimit(RLIMIT_FSIZE, &none);
         }},
    };
    char letter = 'A';
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        // A fault that cannot be made here is reported and passed over, and the other one is still
        // tried.
        if (const std::string why = fault.make(); !why.empty()) {
            std::cout << "[ SKIPPED  ] the " << fault.name << " data folder: " << why << "\n";
            continue;
        }
        // The answer is kept and judged only after the fault is mended. While the size limit
        // holds, a test log sent to a file could not grow either.
        const Reply refused = http_request(port(), "POST", "/login",
                                           form_for("Kim", "kims own password"), "", origin());
        // The students at work go on: the suites never wait for the database.
        page.keys(std::string(1, letter));
        // The result is stored, not asserted: a failed ASSERT would leave the test at once, with
        // the files still immutable or the limit still in force.
        const bool typed =
            page.wait_for_screen(std::string("Enter Student Name: Pat") + letter, 5s);
        // Takes the letter away again, so the field is back to "Pat" for the next fault.
        page.keys("\x7f");
        fault.mend();
        EXPECT_EQ(refused.status, 503) << refused.body;
        EXPECT_NE(refused.body.find(unreachable), std::string::npos) << refused.body;
        EXPECT_TRUE(typed) << page.screen_words();
        EXPECT_EQ(sign_in("Kim", "kims own password").size(), 64u);
        // The next fault types another letter, so what the screen showed before cannot pass for a
        // new answer.
        ++letter;
    }
}

TEST_F(ServerTest, ADeletedDatabaseIsNoticedAndNoNewStudentGetsAnOldFolder) {
    start();
    const std::string pat = first_sign_in("Pat", "pats own password");
    {
        // Opening the page gives Pat a folder with a saved file. The block ends the page before
        // the database is deleted.
        PageSocket page(port(), pat, origin());
        ASSERT_TRUE(page.open());
        ASSERT_TRUE(page.wait_for_screen("Enter Student Name:")) << page.screen_words();
    }
    const fs::path pats_folder = home("Pat");
    // The rest depends on this folder being there: it is the old student's work that a new account
    // must not be given.
    ASSERT_TRUE(fs::exists(pats_folder / "zm_zol.dat"));
    // Capturing starts before the files go, so the server's notice of the deletion is caught
    // whenever it comes.
    testing::internal::CaptureStderr();
    for (const char* file : {"server.sqlite", "server.sqlite-wal", "server.sqlite-shm"})
        fs::remove(data_ / file);
    // Nothing is written to the file no one will read again: sign-ins are refused.
    const Reply refused =
        http_request(port(), "POST", "/login", form_for("Pat", "pats own password"), "", origin());
    // Leaves the server time to notice and log the deletion before the capture ends.
    std::this_thread::sleep_for(300ms);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(refused.status, 503) << refused.body;
    EXPECT_NE(log.find("has been deleted"), std::string::npos) << log;

    // Started again on a new database, the server numbers past every student's folder.
    stop();
    start();
    class_command({"add", "Kim"});
    // The new database knows nothing of Pat, so numbering by its own rows alone could start over.
    // Folders are named by account number: if Pat's is 7, Kim must get 8 or more.
    const std::int64_t kim = account_id("Kim");
    EXPECT_GT(kim, std::stoll(pats_folder.filename().string())) << kim;
    // Kim has opened no page yet, so a folder already there would be somebody else's.
    EXPECT_FALSE(fs::exists(home("Kim")));
}

TEST_F(ServerTest, AFloodOfHalfSentRequestsFromOneAddressLeavesRoomForAStudent) {
    start();
    const std::string one_time = add_student("Pat");
    boost::asio::io_context io;
    std::vector<tcp::socket> flood;
    // The single line end closes the Host line, but the blank line that ends the headers is not
    // sent, so the server has to go on waiting for the rest.
    const std::string half = "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port()) + "\r\n";
    for (int i = 0; i < 470; ++i) {
        tcp::socket& socket = flood.emplace_back(io);
        boost::system::error_code error;
        socket.open(tcp::v4(), error);
        socket.bind({boost::asio::ip::make_address("127.0.0.2"), 0}, error);
        socket.connect({boost::asio::ip::make_address("127.0.0.1"), port()}, error);
        if (!error)
            boost::asio::write(socket, boost::asio::buffer(half), error);
    }
    std::this_thread::sleep_for(200ms);
    const Reply chose = choose_password("Pat", one_time, "pats own password");
    ASSERT_EQ(chose.token.size(), 64u);
    // 101 is the answer that switches to a WebSocket, so the student gets a working page and not
    // just a sign-in while the flood is held.
    EXPECT_EQ(upgrade_status(port(), chose.token, origin()), 101);
    // Headers must arrive within a few seconds: the half-sent requests are let go after that.
    std::this_thread::sleep_for(6s);
    int still_open = 0;
    for (tcp::socket& socket : flood) {
        // Without blocking, the read tells at once how each socket stands: would_block means open
        // with nothing sent, and counts. End of file, a reset, a byte of an answer or a connection
        // never made does not.
        socket.non_blocking(true);
        char byte = 0;
        boost::system::error_code error;
        socket.read_some(boost::asio::buffer(&byte, 1), error);
        still_open += error == boost::asio::error::would_block ? 1 : 0;
    }
    EXPECT_EQ(still_open, 0);
}

// A proxy in front carries a whole class's pages from one address: trusted, it is held only by
// the server's whole limit, while any other address keeps its share.
TEST_F(ServerTest, ATrustedProxyIsNotHeldToOneAddresssShareOfThePages) {
    settings_.max_sessions = 10;  // 84 pages at once, 21 from one address
    settings_.trusted_proxies = {"127.0.0.2"};
    start();
    boost::asio::io_context io;
    std::vector<tcp::socket> held;
    const std::string half = "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port()) + "\r\n";
    for (const char* source : {"127.0.0.2", "127.0.0.3"}) {
        // Thirty is past one address's 21, yet both sources together make 60, under the whole
        // limit of 84. So only the share of one address can hold anything back here.
        for (int i = 0; i < 30; ++i) {
            tcp::socket& socket = held.emplace_back(io);
            boost::system::error_code error;
            socket.open(tcp::v4(), error);
            socket.bind({boost::asio::ip::make_address(source), 0}, error);
            socket.connect({boost::asio::ip::make_address("127.0.0.1"), port()}, error);
            if (!error)
                boost::asio::write(socket, boost::asio::buffer(half), error);
        }
    }
    std::this_thread::sleep_for(200ms);
    // The proxy already holds 30 pages, more than one address's share, and is still answered.
    EXPECT_EQ(http_request(port(), "GET", "/", "", "", "", "", "127.0.0.2").status, 200);
    // The other address has used up its share, so its request gets no HTTP status at all.
    EXPECT_EQ(http_request(port(), "GET", "/", "", "", "", "", "127.0.0.3").status, 0);
}

TEST_F(ServerTest, GuessingFromAnotherAddressNeverLocksTheRightPasswordOut) {
    start();
    first_sign_in("Pat", "pats own password");
    choose_password("teacher", class_command({"teacher-password"}), "teachers password");
    testing::internal::CaptureStderr();
    for (const auto& [name, password] :
         {std::pair<std::string, std::string>{"Pat", "pats own password"},
          {"teacher", "teachers password"}}) {
        // Both names are guessed from the same address, and the teacher's turn still gets five
        // tries after Pat has used up his. The count therefore belongs to a name and an address
        // together, not to the address alone.
        std::vector<int> statuses;
        for (int i = 0; i < 8; ++i)
            statuses.push_back(http_request(port(), "POST", "/login", form_for(name, "a guess"), "",
                                            origin(), "", "127.0.0.3")
                                   .status);
        // The guesser's own address is held back after five...
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 401), 5) << name;
        // The five 401s and three 429s account for all eight guesses; a refusal of another kind
        // would upset one of the counts.
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 429), 3) << name;
        // ...and the right password from elsewhere still opens.
        EXPECT_EQ(
            http_request(port(), "POST", "/login", form_for(name, password), "", origin()).status,
            303)
            << name;
    }
    // Guesses sent at once are counted before they are hashed: no more than five are tried.
    first_sign_in("Kim", "kims own password");
    // Sixteen requests run side by side. If a guess were counted only after its password had been
    // checked, many could pass the limit before the first failure was recorded.
    std::vector<std::future<int>> at_once;
    for (int i = 0; i < 16; ++i)
        at_once.push_back(std::async(std::launch::async, [this] {
            return http_request(port(), "POST", "/login", form_for("Kim", "a guess"), "", origin(),
                                "", "127.0.0.3")
                .status;
        }));
    int tried = 0;
    // Each get waits for its request to be answered, so all the guesses are over before the log is
    // read.
    for (auto& status : at_once)
        tried += status.get() == 401 ? 1 : 0;
    // Five is an upper bound, since what matters is that the limit holds when requests overlap.
    EXPECT_LE(tried, 5);
    const std::string log = testing::internal::GetCapturedStderr();
    // The log must say who was tried and from where, for both failed and throttled sign-ins, while
    // the loop below makes sure that neither the guess nor a real password is in it.
    EXPECT_NE(log.find("failed sign-in as \"Pat\" from 127.0.0.3"), std::string::npos) << log;
    EXPECT_NE(log.find("throttled a sign-in as \"Pat\" from 127.0.0.3"), std::string::npos);
    EXPECT_NE(log.find("signed in: account"), std::string::npos);
    for (const char* secret : {"a guess", "pats own password", "teachers password"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

TEST_F(ServerTest, ARevokedSignInEndsItsOpenPageAtOnce) {
    start();
    // This token is captured by reference for Cal's case, so it must live as long as the cases do.
    const std::string teacher =
        choose_password("teacher", class_command({"teacher-password"}), "teachers password").token;
    // A way to end a student's sign-in and the message the open page must then show. Removal, a
    // password reset and the teacher's ending give one message; a second sign-in by the same
    // student, as Dee does, gives another.
    struct Case {
        const char* student;
        std::function<void(const std::string&)> revoke;
        std::string_view told;
    } cases[] = {
        {"Ann",
         [this](const std::string& name) {
             class_command({"remove", name});
         },
         zol::server::ended_message},
        {"Bea",
         [this](const std::string& name) {
             class_command({"reset-password", name});
         },
         zol::server::ended_message},
        {"Cal",
         [this, &teacher](const std::string& name) {
             http_request(port(), "POST", "/teacher/end",
                          "account=" + std::to_string(account_id(name)), teacher, origin());
         },
         zol::server::ended_message},
        {"Dee", [this](const std::string& name) { sign_in(name, "own password 1"); },
         zol::server::taken_over_message},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.student);
        // Each case has its own student, so an account removed or reset by one case does not touch
        // the next.
        PageSocket page(port(), first_sign_in(c.student, "own password 1"), origin());
        ASSERT_TRUE(page.open());
        ASSERT_TRUE(page.wait_for_screen("Enter Student Name:")) << page.screen_words();
        // The clock starts before the revocation, so the bound checked below covers the time the
        // revoking itself takes too.
        const auto revoked_at = std::chrono::steady_clock::now();
        c.revoke(c.student);
        // The page must be told why before it is closed, so the message is read first and the
        // close awaited after it.
        EXPECT_EQ(page.wait_for_text(2s), c.told);
        EXPECT_TRUE(page.wait_for_close(2s));
        // A SQLite file's change is seen at once; a shared PostgreSQL database is asked every
        // node_heartbeat.
        const auto bound = database_.postgresql() ? zol::server::node_heartbeat + 500ms : 1s;
        EXPECT_LT(std::chrono::steady_clock::now() - revoked_at, bound);
    }
}

TEST_F(ServerTest, HttpAsTheRfcsSay) {
    start();
    const std::string one_time = add_student("Pat");
    const std::string host = "Host: 127.0.0.1:" + std::to_string(port()) + "\r\n";
    const std::string own_page = "http://127.0.0.1:" + std::to_string(port()) + "/";
    const std::string form = form_for("Pat", "a guess");
    // The headers stop short of the blank line, so each case can add a Referer or nothing and then
    // end them. The length is that of the form, which is the same in all of them.
    const std::string post = "POST /login HTTP/1.1\r\n" + host +
                             "Content-Type: application/x-www-form-urlencoded\r\n"
                             "Content-Length: " +
                             std::to_string(form.size()) + "\r\n";
    struct Case {
        const char* what;
        std::string request;
        int status;
    } cases[] = {
        {"two hosts", "GET / HTTP/1.1\r\n" + host + "Host: elsewhere.example\r\n\r\n", 400},
        {"a form with neither Origin nor Referer", post + "\r\n" + form, 403},
        {"a form from another site's page", post + "Referer: http://evil.example/\r\n\r\n" + form,
         403},
        {"a form from this server's page", post + "Referer: " + own_page + "\r\n\r\n" + form, 401},
    };
    // The last case expects 401, not 403: the request passes the check of where it came from and
    // fails only on its wrong password.
    for (const Case& c : cases)
        EXPECT_EQ(raw_status(port(), c.request), c.status) << c.what;

    const Reply got = http_request(port(), "GET", "/");
    // HEAD must give the length that GET's body has while sending no body itself.
    const Reply head = http_request(port(), "HEAD", "/");
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.empty());
    EXPECT_EQ(head.content_length, std::to_string(got.body.size()));
    EXPECT_EQ(http_request(port(), "GET", "/favicon.ico").status, 200);

    // Passwords are counted in characters: four two-byte letters are four, not eight.
    const Reply asked =
        http_request(port(), "POST", "/login", "name=Pat&password=" + one_time, "", origin());
    // Each %C3%A9 is one é, two bytes in UTF-8. This makes 4 characters in 8 bytes, so a count of
    // bytes would wrongly let it meet the minimum of 8.
    const std::string four = "%C3%A9%C3%A9%C3%A9%C3%A9";
    const Reply short_one = http_request(port(), "POST", "/password",
                                         "change_token=" + change_token_in(asked.body) +
                                             "&new_password=" + four + "&repeat_password=" + four,
                                         "", origin());
    EXPECT_NE(short_one.body.find("at least 8 characters"), std::string::npos) << short_one.body;
    const std::string eight = four + four;
    // The change token comes from the page that refused the short password, so that page must let
    // the student try again without another one-time password.
    const Reply chosen = http_request(port(), "POST", "/password",
                                      "change_token=" + change_token_in(short_one.body) +
                                          "&new_password=" + eight + "&repeat_password=" + eight,
                                      "", origin());
    EXPECT_EQ(chosen.status, 303) << chosen.body;
    // A name is matched without the spaces around it.
    EXPECT_EQ(http_request(port(), "POST", "/login", "name=++Pat+&password=" + eight, "", origin())
                  .status,
              303);
}

TEST_F(ServerTest, UnderTlsEveryAnswerTellsTheBrowserToComeBackOverTls) {
    // Makes a certificate signed by its own key. With -nodes the key file is not encrypted, so the
    // server can load it without a passphrase.
    const std::string make_certificate =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout '" +
        (folder_.path() / "key.pem").string() + "' -out '" +
        (folder_.path() / "cert.pem").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(make_certificate.c_str()), 0);
    // The settings must be in place before start, which brings the server up with them.
    settings_.tls_certificate = (folder_.path() / "cert.pem").string();
    settings_.tls_key = (folder_.path() / "key.pem").string();
    start();
    boost::asio::io_context io;
    // The context is not told to verify the peer, so the handshake accepts a certificate that no
    // authority has signed.
    boost::asio::ssl::context tls(boost::asio::ssl::context::tls_client);
    boost::beast::ssl_stream<tcp::socket> stream(io, tls);
    // The order is fixed by the layers: the TCP connection first, then the TLS handshake over it,
    // and only then HTTP through the encrypted stream.
    stream.next_layer().connect({boost::asio::ip::make_address("127.0.0.1"), port()});
    stream.handshake(boost::asio::ssl::stream_base::client);
    namespace http = boost::beast::http;
    http::request<http::empty_body> request{http::verb::get, "/", 11};
    request.set(http::field::host, "127.0.0.1:" + std::to_string(port()));
    http::write(stream, request);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    EXPECT_EQ(response.result_int(), 200);
    // The value is a year in seconds: 365 times 86400 is 31536000.
    EXPECT_EQ(response[http::field::strict_transport_security], "max-age=31536000");
}

TEST_F(ServerTest, ASqliteFileNamedOutsideTheDataFolderIsWatchedWhereItIs) {
    const fs::path elsewhere = folder_.path() / "records";
    fs::create_directories(elsewhere);
    // Naming the file here overrides its usual place in the data folder, so whatever the server
    // watches for changes must follow this path.
    settings_.database = "sqlite:" + (elsewhere / "school.sqlite").string();
    start();
    PageSocket page(port(), first_sign_in("Pat", "pats own password"), origin());
    ASSERT_TRUE(page.open());
    ASSERT_TRUE(page.wait_for_screen("Enter Student Name:")) << page.screen_words();
    EXPECT_TRUE(fs::exists(elsewhere / "school.sqlite"));
    // Nothing may be made in the usual place as well, or the server and the class command could
    // end up with different records.
    EXPECT_FALSE(fs::exists(data_ / zol::server::database_file));
    // The class command reaches the same file, and the server sees its change at once.
    const auto removed_at = std::chrono::steady_clock::now();
    class_command({"remove", "Pat"});
    // The message reaches the page only if the server saw a change made in the other folder;
    // watching the data folder alone would miss it.
    EXPECT_EQ(page.wait_for_text(2s), zol::server::ended_message);
    EXPECT_LT(std::chrono::steady_clock::now() - removed_at, 1s);
}
