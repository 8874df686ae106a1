/*
 * Runs an installed zolmath-server inside the test process and talks to it as a browser would.
 * SetUp() installs the build into a scratch folder and fills settings_; start() then builds the
 * server and runs io_ on thread_, and stop() takes both down. http_request and upgrade_status use
 * a new connection for each call, while PageSocket keeps one WebSocket open on an io_context of
 * its own, which runs only inside run_until(). read_next() sorts what arrives into texts_ or into
 * raw_ and screen_, where the waiting methods look. The account helpers open the store a second
 * time beside the running server, and the sign-in helpers go through its pages.
 */
#include "tests/server/server_fixture.h"

#include <boost/asio/connect.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <sstream>

#include "server/class_commands.h"
#include "server/http_text.h"
#include "server/secrets.h"

namespace fs = std::filesystem;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;

namespace {

tcp::endpoint loopback(unsigned short port) {
    return {boost::asio::ip::make_address("127.0.0.1"), port};
}

// Drops the line ends at the close of the text, then takes what follows the last one left:
// "a\nb\n" gives "b". With no line end left, rfind gives npos, and adding 1 makes that 0, so the
// whole text is returned.
std::string last_line(const std::string& text) {
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == '\n')
        trimmed.pop_back();
    return trimmed.substr(trimmed.rfind('\n') + 1);
}

// Joins the session cookie and the others with "; " and gives an empty string when there are
// neither, which callers take as a sign to send no Cookie header.
std::string cookie_header(const std::string& token, const std::string& more_cookies) {
    std::string header = token.empty() ? std::string() : "zol_session=" + token;
    if (!more_cookies.empty())
        header += (header.empty() ? "" : "; ") + more_cookies;
    return header;
}

}  // namespace

// Percent-encodes every byte that isn't a letter or digit, so "a b&c" becomes "a%20b%26c". The
// bytes are read as unsigned because isalnum isn't defined for negative values.
std::string form_value(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        out += std::isalnum(c) ? std::string(1, static_cast<char>(c)) : std::string(hex);
    }
    return out;
}

// Sends one request on a connection of its own and waits for the whole answer. A failed
// connection, write or read gives a Reply with nothing filled in and doesn't throw, so a test can
// also ask a server that refuses it.
Reply http_request(unsigned short port, const std::string& method, const std::string& target,
                   const std::string& body, const std::string& cookie, const std::string& origin,
                   const std::string& host, const std::string& source,
                   const std::string& more_cookies, const std::string& forwarded_for) {
    boost::asio::io_context io;
    tcp::socket socket(io);
    // Binding needs an open socket and has to come before connecting. Port 0 leaves the choice of
    // port to the system; only the address matters here.
    if (!source.empty()) {
        socket.open(tcp::v4());
        socket.bind({boost::asio::ip::make_address(source), 0});
    }
    beast::error_code refused;
    socket.connect(loopback(port), refused);
    if (refused)
        return {};
    http::request<http::string_body> request{http::string_to_verb(method), target, 11};
    request.set(http::field::host, host.empty() ? "127.0.0.1:" + std::to_string(port) : host);
    if (const std::string cookies = cookie_header(cookie, more_cookies); !cookies.empty())
        request.set(http::field::cookie, cookies);
    if (!origin.empty())
        request.set(http::field::origin, origin);
    if (!forwarded_for.empty())
        request.set("X-Forwarded-For", forwarded_for);
    // A POST is sent as a form even when its body is empty.
    if (!body.empty() || method == "POST") {
        request.set(http::field::content_type, "application/x-www-form-urlencoded");
        request.body() = body;
    }
    request.keep_alive(false);
    // Works out Content-Length from the body, so it has to follow the lines that set the body.
    request.prepare_payload();
    http::write(socket, request, refused);
    if (refused)
        return {};
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(1024 * 1024);
    // The answer to HEAD has the headers of GET's, its body left out.
    parser.skip(method == "HEAD");
    beast::error_code error;
    http::read(socket, buffer, parser, error);
    Reply reply;
    if (error)
        return reply;
    const auto& response = parser.get();
    reply.status = response.result_int();
    reply.body = response.body();
    reply.location = std::string(response[http::field::location]);
    // An answer may set several cookies, each in a header of its own, and response[...] would give
    // only the first.
    for (auto [field, end] = response.equal_range(http::field::set_cookie); field != end; ++field)
        reply.set_cookies.emplace_back(field->value());
    reply.content_length = std::string(response[http::field::content_length]);
    // The session cookie is picked out wherever it stands among the others; should it be set
    // twice, the last one counts.
    for (const std::string& set_cookie : reply.set_cookies) {
        if (const auto token = zol::server::find_cookie(set_cookie, "zol_session")) {
            reply.set_cookie = set_cookie;
            reply.token = *token;
        }
    }
    // With no session cookie, set_cookie shows the first of the others, and token stays empty.
    if (reply.set_cookie.empty() && !reply.set_cookies.empty())
        reply.set_cookie = reply.set_cookies.front();
    return reply;
}

// Cuts the 64 characters after the marker out of the hidden form field, or gives an empty string
// if the page has no such field. The marker must match the page's HTML to the letter, attribute
// order included.
std::string change_token_in(const std::string& page) {
    const std::string marker = "name=\"change_token\" value=\"";
    const auto at = page.find(marker);
    return at == std::string::npos ? std::string() : page.substr(at + marker.size(), 64);
}

// Asks for a WebSocket by hand and returns the HTTP status of the answer: 101 when the server
// agrees, otherwise its refusal, or 0 when no answer can be read. Unlike http_request, it throws
// if connecting or writing fails.
int upgrade_status(unsigned short port, const std::string& token, const std::string& origin,
                   const std::string& host) {
    boost::asio::io_context io;
    tcp::socket socket(io);
    socket.connect(loopback(port));
    http::request<http::empty_body> request{http::verb::get, "/ws", 11};
    request.set(http::field::host, host.empty() ? "127.0.0.1:" + std::to_string(port) : host);
    request.set(http::field::connection, "Upgrade");
    request.set(http::field::upgrade, "websocket");
    request.set(http::field::sec_websocket_version, "13");
    // The handshake requires a key, but the server's reply to it isn't checked here, so a fixed
    // one will do.
    request.set(http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==");
    if (!token.empty())
        request.set(http::field::cookie, "zol_session=" + token);
    if (!origin.empty())
        request.set(http::field::origin, origin);
    http::write(socket, request);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.skip(false);
    beast::error_code error;
    // Reads the headers alone, as after a 101 the connection stays open and no HTTP body follows.
    http::read_header(socket, buffer, parser, error);
    return error ? 0 : parser.get().result_int();
}

// Connects and shakes hands before it returns. On any failure open_ stays false and nothing is
// thrown, so a test has to check for an open page before it relies on one.
PageSocket::PageSocket(unsigned short port, const std::string& token, const std::string& origin,
                       const std::string& more_cookies)
    : ws_(io_) {
    auto& socket = ws_.next_layer();
    beast::error_code refused;
    socket.connect(loopback(port), refused);
    if (refused)
        return;
    // The decorator changes the handshake request, so it must be set before handshake() is called.
    // It holds copies of the cookies and the origin.
    ws_.set_option(boost::beast::websocket::stream_base::decorator(
        [cookies = cookie_header(token, more_cookies),
         origin](boost::beast::websocket::request_type& request) {
            if (!cookies.empty())
                request.set(http::field::cookie, cookies);
            if (!origin.empty())
                request.set(http::field::origin, origin);
        }));
    boost::beast::websocket::response_type response;
    beast::error_code error;
    ws_.handshake(response, "127.0.0.1:" + std::to_string(port), "/ws", error);
    if (error)
        return;
    open_ = true;
    read_next();
}

PageSocket::~PageSocket() {
    close();
}

// Keeps one read waiting at all times: each message handled asks for the next, until an error
// marks the page closed. The handler runs only while run_until() runs io_, on the test's own
// thread, so the members need no lock.
void PageSocket::read_next() {
    ws_.async_read(buffer_, [this](beast::error_code error, std::size_t) {
        if (error) {
            open_ = false;
            return;
        }
        const std::string message = beast::buffers_to_string(buffer_.data());
        // async_read appends to the buffer, so without this the next message would arrive with
        // this one in front of it.
        buffer_.clear();
        if (ws_.got_text())
            texts_.push_back(message);
        else {
            raw_ += message;
            screen_.feed(message);
        }
        read_next();
    });
}

// Runs io_ one handler at a time and asks done() after each, until it holds, the time is up or the
// connection has closed. The last two ask once more, so a message that came just before the close
// still counts.
bool PageSocket::run_until(const std::function<bool()>& done, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        const auto now = std::chrono::steady_clock::now();
        if (!open_ || now >= deadline)
            return done();
        // An io_context that has run out of work stays stopped, and run_one_for would return at
        // once without this.
        io_.restart();
        io_.run_one_for(deadline - now);
    }
    return true;
}

void PageSocket::send(const std::string& message, bool binary) {
    if (!open_)
        return;
    bool sent = false;
    ws_.binary(binary);
    // The buffer only refers to message, and the handler to the local sent, so the write is waited
    // for here. Messages that arrive meanwhile are taken in by the same wait.
    ws_.async_write(boost::asio::buffer(message),
                    [&sent](beast::error_code, std::size_t) { sent = true; });
    run_until([&] { return sent; }, std::chrono::seconds(10));
}

// Keystrokes travel as binary messages and control() sends text, the same split read_next() makes
// for what comes back.
void PageSocket::keys(const std::string& bytes) {
    send(bytes, true);
}

void PageSocket::control(const std::string& text) {
    send(text, false);
}

std::string PageSocket::screen_words() const {
    return screen_.words();
}

// words() leaves spaces out, so they are taken out of the wanted words too: "Enter Student Name:"
// is looked for as "EnterStudentName:". Words that the screen breaks over two rows are not found.
bool PageSocket::wait_for_screen(const std::string& words, std::chrono::seconds timeout) {
    std::string wanted;
    for (char c : words) {
        if (c != ' ')
            wanted.push_back(c);
    }
    return run_until([&] { return screen_words().find(wanted) != std::string::npos; }, timeout);
}

// raw_ is never emptied, so this returns at once if any output has come before, not just new
// output.
bool PageSocket::wait_for_output(std::chrono::seconds timeout) {
    return run_until([&] { return !raw_.empty(); }, timeout);
}

// Takes the oldest text message off the queue, so repeated calls give them in the order they came.
// An empty string means that none came in time or the page closed first.
std::string PageSocket::wait_for_text(std::chrono::seconds timeout) {
    if (!run_until([&] { return !texts_.empty(); }, timeout))
        return {};
    std::string text = texts_.front();
    texts_.pop_front();
    return text;
}

bool PageSocket::wait_for_close(std::chrono::seconds timeout) {
    run_until([&] { return !open_; }, timeout);
    return !open_;
}

// Drops the TCP connection without a WebSocket close message, so the server sees a lost connection
// and no goodbye. Further calls, the destructor's among them, do nothing.
void PageSocket::close() {
    if (!open_)
        return;
    open_ = false;
    beast::error_code ignored;
    ws_.next_layer().close(ignored);
}

// Prepares the folders and settings but starts no server, so a test can still change settings_
// before it calls start().
void ServerTest::SetUp() {
    ZOL_SKIP_WITHOUT(database_);
    ASSERT_TRUE(zol::server::secrets_ready());
    prefix_ = folder_.path() / "prefix";
    data_ = folder_.path() / "data";
    const fs::path log = folder_.path() / "install.log";
    const std::string install = std::string(ZOL_CMAKE) + " --install '" + ZOL_BINARY_DIR +
                                "' --prefix '" + prefix_.string() + "' >'" + log.string() +
                                "' 2>&1";
    // The install's own output goes to a log, which is shown if it fails.
    ASSERT_EQ(std::system(install.c_str()), 0) << read_whole_file(log.string());
    if (!fs::exists(prefix_ / "share/zolmath/zolm05.dat"))
        GTEST_SKIP() << "the bank files are not assembled in data/ yet";
    settings_.address = "127.0.0.1";
    // Port 0 lets the system pick a free one, so tests can run side by side; start() reads back
    // which it was.
    settings_.port = 0;
    settings_.data_folder = data_.string();
    settings_.database = database_.setting();
    settings_.launcher = (prefix_ / "bin/zolmath").string();
    settings_.web_folder = ZOL_WEB_DIR;
    setenv("ZOL_PRINTER", (folder_.path() / "printer.txt").c_str(), 1);
}

// The teacher's account and the port are settled before the thread starts, while nothing else uses
// the server. Changes to settings_ after this call don't go through start() and need a stop() and
// a new start().
void ServerTest::start(std::chrono::seconds grace) {
    settings_.grace = grace;
    server_ = std::make_unique<zol::server::Server>(io_, settings_);
    zol::server::ensure_teacher(server_->store());
    port_ = server_->port();
    server_->start();
    thread_ = std::thread([this] { io_.run(); });
}

void ServerTest::TearDown() {
    stop();
}

// Can be called twice: a test may stop the server itself, and TearDown() then finds none, as it
// does when SetUp() skipped the test.
void ServerTest::stop() {
    if (!server_)
        return;
    // The stop is posted so that it runs on the thread that runs the server. The join then waits
    // until io_ has no work left, and only after that is the server destroyed.
    boost::asio::post(io_, [this] { server_->stop(); });
    thread_.join();
    server_.reset();
    // Makes io_ usable again, so a test can call start() a second time on the same data.
    io_.restart();
}

// Runs a teacher's command on a Store of its own, as a separate process beside the server would,
// and returns the last line it printed. For "add" that line is the new student's one-time
// password, which choose_password() needs.
std::string ServerTest::class_command(const std::vector<std::string>& arguments) {
    zol::server::Store store = zol::server::open_store(settings_);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(zol::server::run_class_command(store, data_.string(), arguments, out, err), 0)
        << err.str();
    return last_line(out.str());
}

std::string ServerTest::add_student(const std::string& name) {
    return class_command({"add", name});
}

// Takes a new student from no account to a session: adds the account, trades its one-time password
// for the given one and returns the session token.
std::string ServerTest::first_sign_in(const std::string& name, const std::string& password) {
    const Reply chose = choose_password(name, add_student(name), password);
    EXPECT_EQ(chose.location, "/terminal");
    return chose.token;
}

// Goes through both steps of a first sign-in. The one-time password gets a page (200) with a
// change token but no session; posting that token with the new password twice gives the redirect
// (303) and the session cookie.
Reply ServerTest::choose_password(const std::string& name, const std::string& one_time,
                                  const std::string& password) {
    const std::string form = "name=" + form_value(name) + "&password=" + form_value(one_time);
    const Reply asked = http_request(port_, "POST", "/login", form, "", origin());
    EXPECT_EQ(asked.status, 200);
    EXPECT_TRUE(asked.token.empty()) << "a one-time password opened a session";
    const Reply chose = http_request(port_, "POST", "/password",
                                     "change_token=" + change_token_in(asked.body) +
                                         "&new_password=" + form_value(password) +
                                         "&repeat_password=" + form_value(password),
                                     "", origin());
    EXPECT_EQ(chose.status, 303) << chose.body;
    return chose;
}

// For a student who already has a password of their own. A refusal fails the test without ending
// it, and the caller goes on with whatever token the reply held.
std::string ServerTest::sign_in(const std::string& name, const std::string& password) {
    const Reply reply = http_request(
        port_, "POST", "/login", "name=" + form_value(name) + "&password=" + form_value(password),
        "", origin());
    EXPECT_EQ(reply.status, 303) << reply.body;
    return reply.token;
}

// Gives -1 for a name without an account.
std::int64_t ServerTest::account_id(const std::string& name) {
    zol::server::Store store = zol::server::open_store(settings_);
    const auto account = store.find_account(name);
    return account ? account->id : -1;
}

// The folder goes by the account's id and not the name, so the account must exist in the database
// first.
fs::path ServerTest::home(const std::string& name) {
    return zol::server::student_home(data_.string(), account_id(name));
}

std::string ServerTest::score_file(const std::string& name) {
    return read_whole_file((home(name) / "sm_zol.dat").string());
}

// Reads the score file afresh every 50 ms until the condition accepts it, since the suite writes
// it from another process at a time of its own. The condition is asked at least once, even with a
// timeout of zero.
bool ServerTest::wait_for_score(const std::string& name,
                                const std::function<bool(const std::string&)>& condition,
                                std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition(score_file(name))) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Lines count from 0, and the '\r' of a DOS line end is dropped. A line past the end gives an
// empty string, the same as a blank line.
std::string score_line(const std::string& score, int line) {
    std::istringstream in(score);
    std::string text;
    for (int i = 0; std::getline(in, text); ++i) {
        if (i == line) {
            if (!text.empty() && text.back() == '\r')
                text.pop_back();
            return text;
        }
    }
    return {};
}
