/*
 * Opens the listening socket and keeps a chain of asynchronous accepts going on it, turning each
 * admitted connection into a session that runs by itself. The constructor does the setup that can
 * fail and throws a readable message; start() then posts the first accept, and each accept handler
 * posts the next until stop() ends the chain. Admission is decided from the connection table, by
 * total and by address, before a session is made. The handlers hold a plain pointer to the
 * listener, so it must outlive them.
 */
#include "server/listener.h"

#include <algorithm>

#include "server/event_log.h"
#include "server/forwarded.h"

namespace zol::server {
namespace {

using tcp = boost::asio::ip::tcp;

// The certificate goes in before the key, so OpenSSL can compare the two and a mismatched pair is
// reported at startup.
boost::asio::ssl::context tls_context(const Settings& settings) {
    boost::asio::ssl::context tls(boost::asio::ssl::context::tls_server);
    tls.set_options(boost::asio::ssl::context::default_workarounds |
                    boost::asio::ssl::context::no_sslv2 | boost::asio::ssl::context::no_sslv3 |
                    boost::asio::ssl::context::no_tlsv1 | boost::asio::ssl::context::no_tlsv1_1);
    boost::system::error_code error;
    tls.use_certificate_chain_file(settings.tls_certificate, error);
    if (error)
        throw std::runtime_error("cannot use the certificate " + settings.tls_certificate + ": " +
                                 error.message());
    tls.use_private_key_file(settings.tls_key, boost::asio::ssl::context::pem, error);
    if (error)
        throw std::runtime_error("cannot use the key " + settings.tls_key + ": " + error.message());
    return tls;
}

}  // namespace

// The share per address is at least 1: 100 pages give 25, while 3 pages would divide to 0 and shut
// out ordinary addresses.
Listener::Listener(boost::asio::io_context& io, const Settings& settings, App& app,
                   std::size_t max_pages)
    : settings_(settings),
      app_(app),
      acceptor_(io),
      max_pages_(max_pages),
      max_pages_per_address_(std::max<std::size_t>(1, max_pages / address_share)) {
    if (settings_.tls())
        tls_.emplace(tls_context(settings_));
    boost::system::error_code error;
    const auto address = boost::asio::ip::make_address(settings_.address, error);
    if (error)
        throw std::runtime_error("'" + settings_.address + "' is not an IP address");
    const tcp::endpoint endpoint(address, settings_.port);
    // Each step runs only if the one before it succeeded, so the message names the first failure.
    // reuse_address must be set before bind to have effect; it lets a restarted server take the
    // port while old connections still linger.
    acceptor_.open(endpoint.protocol(), error);
    if (!error)
        acceptor_.set_option(boost::asio::socket_base::reuse_address(true), error);
    if (!error)
        acceptor_.bind(endpoint, error);
    if (!error)
        acceptor_.listen(boost::asio::socket_base::max_listen_connections, error);
    if (error)
        throw std::runtime_error("cannot listen on " + settings_.address + ":" +
                                 std::to_string(settings_.port) + ": " + error.message());
}

unsigned short Listener::port() const {
    boost::system::error_code error;
    // When the socket has no local endpoint this gives 0 instead of throwing.
    return acceptor_.local_endpoint(error).port();
}

void Listener::start() {
    accept();
}

void Listener::stop() {
    // Closing completes the pending accept with an error; its handler finds this flag set and
    // returns without posting another.
    stopping_ = true;
    boost::system::error_code ignored;
    acceptor_.close(ignored);
}

bool Listener::admits(const std::string& address) const {
    if (connections_->pages >= max_pages_)
        return false;
    // A trusted proxy carries every student's pages: only the whole limit holds it back.
    if (std::find(settings_.trusted_proxies.begin(), settings_.trusted_proxies.end(), address) !=
        settings_.trusted_proxies.end())
        return true;
    // An address without an entry is admitted. With a share of 25, a count of 24 lets one more in
    // and a count of 25 does not.
    const auto found = connections_->pages_from.find(address);
    return found == connections_->pages_from.end() || found->second < max_pages_per_address_;
}

void Listener::accept() {
    acceptor_.async_accept([this](boost::system::error_code error, tcp::socket socket) {
        if (stopping_)
            return;
        boost::system::error_code ignored;
        // The client may already have gone, so the error is taken in a variable; an exception here
        // would leave the handler and break out of io.run().
        const std::string raw =
            error ? std::string() : socket.remote_endpoint(ignored).address().to_string();
        // On an IPv6 socket an IPv4 peer reads as ::ffff:a.b.c.d; one form keeps the counts
        // and the trusted proxies comparable.
        const std::string address = canonical_address(raw).value_or(raw);
        if (!error && admits(address)) {
            Peer peer{address, settings_.tls()};
            auto count = std::make_shared<ConnectionCount>(connections_, address);
            if (tls_) {
                // The listener keeps no pointer to the session, so after run() returns the session
                // lives only as long as its own pending work holds it.
                std::make_shared<HttpSession<TlsStream>>(TlsStream(std::move(socket), *tls_), app_,
                                                         std::move(peer), std::move(count))
                    ->run();
            } else {
                std::make_shared<HttpSession<PlainStream>>(PlainStream(std::move(socket)), app_,
                                                           std::move(peer), std::move(count))
                    ->run();
            }
        }
        // Past the limit the socket is simply closed as it goes out of scope.
        if (error == boost::asio::error::no_descriptors)
            log_event("out of file descriptors: a connection was refused");
        // Posted after refused and failed accepts too, so one bad connection does not end the
        // listening.
        accept();
    });
}

}  // namespace zol::server
