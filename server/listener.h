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

namespace zol::server {

class Listener {
  public:
    // Binds the settings' address and loads the certificate and key under TLS; throws
    // std::runtime_error with a message for the user when any of that fails.
    Listener(boost::asio::io_context& io, const Settings& settings, App& app,
             std::size_t max_connections);

    void start();
    void stop();
    // The port bound (useful when the settings asked for port 0).
    unsigned short port() const;

  private:
    void accept();

    const Settings& settings_;
    App& app_;
    std::optional<boost::asio::ssl::context> tls_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::shared_ptr<std::size_t> connections_ = std::make_shared<std::size_t>(0);
    std::size_t max_connections_;
    bool stopping_ = false;
};

}  // namespace zol::server
