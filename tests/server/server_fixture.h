// The real server on a loopback port of its own, running the installed suite for each student,
// and a client that does what the sign-in page and the terminal page do.
#pragma once

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/server.h"
#include "tests/common/scratch_folder.h"
#include "tests/server/screen_model.h"
#include "tests/server/test_database.h"

struct Reply {
    int status = 0;
    std::string body;
    std::string location;
    std::string set_cookie;                // the whole Set-Cookie header
    std::vector<std::string> set_cookies;  // every Set-Cookie header (a proxy adds its own)
    std::string token;                     // the session cookie's value in it
    std::string content_length;
};

// One HTTP request on a connection of its own; `cookie` is the session token, `host` the Host
// header (empty: 127.0.0.1 and the port), `source` the loopback address it comes from (empty:
// 127.0.0.1), `more_cookies` further "name=value" pairs (a proxy's cookie), `forwarded_for` an
// X-Forwarded-For header as a proxy sends it.
Reply http_request(unsigned short port, const std::string& method, const std::string& target,
                   const std::string& body = "", const std::string& cookie = "",
                   const std::string& origin = "", const std::string& host = "",
                   const std::string& source = "", const std::string& more_cookies = "",
                   const std::string& forwarded_for = "");

// A form field's value, every byte but letters and digits percent-encoded.
std::string form_value(const std::string& text);

// The change token in the page that asks for a new password; empty when there is none.
std::string change_token_in(const std::string& page);

// The HTTP status the server answers a WebSocket upgrade at /ws with (101 when it opens).
int upgrade_status(unsigned short port, const std::string& token, const std::string& origin,
                   const std::string& host = "");

// What a terminal page does: one WebSocket at /ws, keys out as binary messages, the screen in.
class PageSocket {
  public:
    // Opens /ws as the terminal page does; `more_cookies` as for http_request.
    PageSocket(unsigned short port, const std::string& token, const std::string& origin,
               const std::string& more_cookies = "");
    ~PageSocket();
    bool open() const { return open_; }

    void keys(const std::string& bytes);
    void control(const std::string& text);
    // Reads until the screen's text (escape sequences and spaces left out) holds `words`.
    bool wait_for_screen(const std::string& words,
                         std::chrono::seconds timeout = std::chrono::seconds(30));
    // Reads until the screen's first bytes come (a picture has no words); false when none do.
    bool wait_for_output(std::chrono::seconds timeout = std::chrono::seconds(30));
    // Reads until a text message comes; empty when the connection ends first.
    std::string wait_for_text(std::chrono::seconds timeout = std::chrono::seconds(30));
    // Whether the server closed the connection within the time.
    bool wait_for_close(std::chrono::seconds timeout = std::chrono::seconds(30));
    // Starts from a blank screen: only what is drawn after this is seen.
    void clear_screen() {
        raw_.clear();
        screen_ = ScreenModel();
    }
    std::string screen_words() const;
    const std::string& raw() const { return raw_; }
    void close();

  private:
    // Messages are read all the time; the waits run the client's loop until they hold.
    void read_next();
    bool run_until(const std::function<bool()>& done, std::chrono::seconds timeout);
    void send(const std::string& message, bool binary);

    boost::asio::io_context io_;
    boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws_;
    boost::beast::flat_buffer buffer_;
    std::string raw_;
    std::deque<std::string> texts_;
    bool open_ = false;
    ScreenModel screen_;
};

class ServerTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the server with these settings over the fixture's own.
    void start(std::chrono::seconds grace = std::chrono::seconds(600));
    // Stops it as SIGTERM would (the sessions hung up), so a test can start it again.
    void stop();
    unsigned short port() const { return port_; }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Runs a class command as the teacher would and returns its last line.
    std::string class_command(const std::vector<std::string>& arguments);
    // Adds a student with the class command and returns the one-time password.
    std::string add_student(const std::string& name);
    // Signs in with the one-time password, chooses `password` on the page that asks for it and
    // returns the session token; choose_password does so for an account there already.
    std::string first_sign_in(const std::string& name, const std::string& password);
    Reply choose_password(const std::string& name, const std::string& one_time,
                          const std::string& password);
    std::string sign_in(const std::string& name, const std::string& password);
    std::int64_t account_id(const std::string& name);
    std::filesystem::path home(const std::string& name);
    std::string score_file(const std::string& name);
    // Waits until the student's score file satisfies the condition.
    bool wait_for_score(const std::string& name,
                        const std::function<bool(const std::string&)>& condition,
                        std::chrono::seconds timeout = std::chrono::seconds(30));

    ScratchFolder folder_;
    // The store this run of the test is against (SQLite or PostgreSQL), in settings_.database.
    TestDatabase database_;
    std::filesystem::path prefix_;
    std::filesystem::path data_;
    zol::server::Settings settings_;

  private:
    boost::asio::io_context io_;
    std::unique_ptr<zol::server::Server> server_;
    std::thread thread_;
    unsigned short port_ = 0;
};

// The score file's lines: name, time left twice, mode status, "99", then the 60 answers.
std::string score_line(const std::string& score, int line);
