// The connections: one HTTP session per accepted socket (plain or TLS), which becomes a
// WebSocket session when the terminal page opens /ws. All of it runs on the one event loop;
// each connection holds a bounded queue of outgoing messages and writes one at a time.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "server/app.h"
#include "server/control_message.h"
#include "server/output_queue.h"
#include "server/viewer.h"

namespace zol::server {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

// Limits on what a browser may send: a request's headers and form, one WebSocket message
// (keys and pasted text), how long a request's headers (or a TLS handshake) may take to arrive,
// so a half-sent request holds its place only briefly, and the whole request and its answer.
constexpr std::uint32_t max_header_bytes = 8 * 1024;
constexpr std::uint64_t max_body_bytes = 8 * 1024;
constexpr std::size_t max_input_message = 64 * 1024;
constexpr auto header_timeout = std::chrono::seconds(5);
constexpr auto request_timeout = std::chrono::seconds(30);
// Browsers are told to come back only over TLS for a year.
constexpr const char* strict_transport = "max-age=31536000";
// A page that answers no ping for this long is taken as gone.
constexpr auto websocket_idle_timeout = std::chrono::seconds(60);
// Control messages waiting to go out; a page that lets more pile up is not reading at all.
constexpr std::size_t max_pending_controls = 16;

// The open connections the listener admits by: pages (HTTP) in all and per address, and the
// signed-in students' WebSockets apart, so no flood of requests takes a student's place.
struct ConnectionTable {
    std::size_t pages = 0;
    std::size_t sockets = 0;
    std::map<std::string, std::size_t> pages_from;
};

// Held by each connection, so the listener knows how many are open. The table is shared: a
// connection's last handler may be let go after the server itself is gone.
class ConnectionCount {
  public:
    ConnectionCount(std::shared_ptr<ConnectionTable> table, std::string address)
        : table_(std::move(table)), address_(std::move(address)) {
        ++table_->pages;
        ++table_->pages_from[address_];
    }
    ~ConnectionCount() {
        if (socket_) {
            --table_->sockets;
            return;
        }
        leave_pages();
    }
    ConnectionCount(const ConnectionCount&) = delete;
    ConnectionCount& operator=(const ConnectionCount&) = delete;

    // The connection is a signed-in student's WebSocket now: it leaves the pages' places.
    void became_socket() {
        if (socket_)
            return;
        socket_ = true;
        leave_pages();
        ++table_->sockets;
    }

  private:
    void leave_pages() {
        --table_->pages;
        const auto found = table_->pages_from.find(address_);
        if (found != table_->pages_from.end() && --found->second == 0)
            table_->pages_from.erase(found);
    }

    std::shared_ptr<ConnectionTable> table_;
    std::string address_;
    bool socket_ = false;
};

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

template <class Stream>
constexpr bool is_tls = std::is_same_v<Stream, TlsStream>;

template <class Stream>
class WebSocketSession : public Viewer,
                         public std::enable_shared_from_this<WebSocketSession<Stream>> {
  public:
    WebSocketSession(Stream&& stream, App& app, PageGrant grant,
                     std::shared_ptr<ConnectionCount> count)
        : ws_(std::move(stream)), app_(app), grant_(std::move(grant)), count_(std::move(count)) {}

    void run(Request request) {
        beast::get_lowest_layer(ws_).expires_never();
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = request_timeout;
        timeout.idle_timeout = websocket_idle_timeout;
        timeout.keep_alive_pings = true;
        ws_.set_option(timeout);
        ws_.read_message_max(max_input_message);
        ws_.async_accept(request, [self = this->shared_from_this()](beast::error_code error) {
            if (!error)
                self->accepted();
        });
    }

    void send_output(std::string_view bytes) override {
        if (closing_ || !open_)
            return;
        if (output_.push(bytes))
            ask_repaint();
        write_next();
    }

    void send_control(std::string_view text) override {
        if (closing_ || !open_ || controls_.size() >= max_pending_controls)
            return;
        controls_.emplace_back(text);
        write_next();
    }

    void close_with(std::string_view reason) override {
        if (closing_ || !open_)
            return;
        controls_.emplace_back(reason);
        closing_ = true;
        write_next();
    }

  private:
    void accepted() {
        open_ = true;
        const auto attached =
            app_.sessions().attach(grant_.account_id, this->shared_from_this(), grant_.token_hash);
        session_ = attached.session;
        switch (attached.outcome) {
            case SessionRegistry::Attach::attached:
                break;
            case SessionRegistry::Attach::ending:
                close_with(saving_message);
                break;
            case SessionRegistry::Attach::full:
                close_with(full_message);
                break;
            case SessionRegistry::Attach::failed:
                close_with(failed_message);
                break;
        }
        read_next();
    }

    void read_next() {
        ws_.async_read(input_, [self = this->shared_from_this()](
                                   beast::error_code error, std::size_t) { self->on_read(error); });
    }

    void on_read(beast::error_code error) {
        if (error) {
            gone();
            return;
        }
        auto session = session_.lock();
        const auto data = input_.cdata();
        const std::string_view bytes(static_cast<const char*>(data.data()), data.size());
        if (session && !closing_) {
            if (ws_.got_binary()) {
                session->input(bytes);
            } else {
                switch (parse_control_message(bytes)) {
                    case ControlMessage::repaint:
                        session->repaint();
                        break;
                    case ControlMessage::ping:
                        send_control(pong_message);
                        break;
                    case ControlMessage::unknown:
                        break;
                }
            }
        }
        input_.consume(input_.size());
        read_next();
    }

    void ask_repaint() {
        if (auto session = session_.lock())
            session->repaint();
    }

    void write_next() {
        if (writing_ || !open_)
            return;
        if (!controls_.empty()) {
            writing_ = true;
            text_ = std::move(controls_.front());
            controls_.pop_front();
            ws_.text(true);
            ws_.async_write(boost::asio::buffer(text_), [self = this->shared_from_this()](
                                                            beast::error_code error, std::size_t) {
                self->written(error, false);
            });
            return;
        }
        if (closing_) {
            writing_ = true;
            ws_.async_close(websocket::close_code::normal,
                            [self = this->shared_from_this()](beast::error_code) { self->gone(); });
            return;
        }
        if (!output_.ready())
            return;
        writing_ = true;
        const std::string& message = output_.start_write();
        ws_.binary(true);
        ws_.async_write(boost::asio::buffer(message),
                        [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                            self->written(error, true);
                        });
    }

    void written(beast::error_code error, bool output) {
        writing_ = false;
        if (error) {
            gone();
            return;
        }
        if (output && output_.finish_write())
            ask_repaint();
        write_next();
    }

    // The page has gone (closed, taken over or unreachable): the session waits for the next.
    void gone() {
        if (!open_)
            return;
        open_ = false;
        if (auto session = session_.lock())
            session->detach(this);
    }

    websocket::stream<Stream> ws_;
    App& app_;
    PageGrant grant_;
    std::shared_ptr<ConnectionCount> count_;
    std::weak_ptr<StudentSession> session_;
    beast::flat_buffer input_;
    OutputQueue output_;
    std::deque<std::string> controls_;
    std::string text_;
    bool open_ = false;
    bool writing_ = false;
    bool closing_ = false;
};

template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
  public:
    HttpSession(Stream&& stream, App& app, Peer peer, std::shared_ptr<ConnectionCount> count)
        : stream_(std::move(stream)), app_(app), peer_(std::move(peer)), count_(std::move(count)) {}

    void run() {
        if constexpr (is_tls<Stream>) {
            beast::get_lowest_layer(stream_).expires_after(header_timeout);
            stream_.async_handshake(boost::asio::ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code error) {
                                        if (!error)
                                            self->read_request();
                                    });
        } else {
            read_request();
        }
    }

  private:
    void read_request() {
        parser_.emplace();
        parser_->header_limit(max_header_bytes);
        parser_->body_limit(max_body_bytes);
        // The headers first, within a few seconds; then the form, within the request's time.
        beast::get_lowest_layer(stream_).expires_after(header_timeout);
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                if (error || self->parser_->is_done())
                    return self->on_request(error);
                self->read_body();
            });
    }

    void read_body() {
        beast::get_lowest_layer(stream_).expires_after(request_timeout);
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                             self->on_request(error);
                         });
    }

    void on_request(beast::error_code error) {
        if (error == http::error::end_of_stream)
            return shut_down();
        if (error) {
            if (error == http::error::body_limit || error == http::error::header_limit)
                send(plain_refusal(http::status::payload_too_large, "Request too large\n"));
            return;
        }
        Request request = parser_->release();
        if (websocket::is_upgrade(request)) {
            auto upgrade = std::make_shared<Request>(std::move(request));
            app_.check_upgrade(*upgrade, peer_,
                               [self = this->shared_from_this(),
                                upgrade](std::variant<PageGrant, Response> checked) {
                                   self->upgrade(std::move(*upgrade), std::move(checked));
                               });
            return;
        }
        // The answer may come later (a sign-in is hashed off the loop): the connection waits.
        app_.handle(request, peer_, [self = this->shared_from_this()](Response response) {
            self->send(std::move(response));
        });
    }

    void upgrade(Request request, std::variant<PageGrant, Response> checked) {
        if (auto* grant = std::get_if<PageGrant>(&checked)) {
            count_->became_socket();
            std::make_shared<WebSocketSession<Stream>>(std::move(stream_), app_, std::move(*grant),
                                                       count_)
                ->run(std::move(request));
            return;
        }
        Response refusal = std::move(std::get<Response>(checked));
        refusal.keep_alive(false);
        send(std::move(refusal));
    }

    void send(Response response) {
        if constexpr (is_tls<Stream>)
            response.set(http::field::strict_transport_security, strict_transport);
        response_ = std::make_unique<Response>(std::move(response));
        beast::get_lowest_layer(stream_).expires_after(request_timeout);
        http::async_write(stream_, *response_,
                          [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                              const bool again = self->response_->keep_alive();
                              self->response_.reset();
                              if (error)
                                  return;
                              if (again)
                                  self->read_request();
                              else
                                  self->shut_down();
                          });
    }

    void shut_down() {
        if constexpr (is_tls<Stream>) {
            beast::get_lowest_layer(stream_).expires_after(request_timeout);
            stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {});
        } else {
            beast::error_code ignored;
            stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
        }
    }

    Stream stream_;
    App& app_;
    Peer peer_;
    std::shared_ptr<ConnectionCount> count_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::unique_ptr<Response> response_;
};

}  // namespace zol::server
