// The listening socket: binds the address (plain or TLS), accepts connections and hands each to
// an HTTP session of its own, counting them so the server holds no more than it can serve.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <cstddef>
#include <memory>
#include <optional>

#include "server/app.h"
#include "server/settings.h"
#include "server/web_session.h"

namespace zol::server {

// No address may hold more than this share of the pages' places (a quarter), so a flood from
// one leaves room for everyone else, a class behind one shared address among them.
constexpr std::size_t address_share = 4;

class Listener {
  public:
    // Binds the settings' address and loads the certificate and key under TLS; throws
    // std::runtime_error with a message for the user when any of that fails. At most
    // `max_pages` HTTP connections are open at once; signed-in students' WebSockets count apart.
    Listener(boost::asio::io_context& io, const Settings& settings, App& app,
             std::size_t max_pages);

    void start();
    void stop();
    // The port bound (useful when the settings asked for port 0).
    unsigned short port() const;

  private:
    void accept();
    bool admits(const std::string& address) const;

    const Settings& settings_;
    App& app_;
    std::optional<boost::asio::ssl::context> tls_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::shared_ptr<ConnectionTable> connections_ = std::make_shared<ConnectionTable>();
    std::size_t max_pages_;
    std::size_t max_pages_per_address_;
    bool stopping_ = false;
};

}  // namespace zol::server
