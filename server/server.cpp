#include "server/server.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "server/secrets.h"
#include "server/web_session.h"

namespace zol::server {
namespace {

namespace fs = std::filesystem;
using tcp = boost::asio::ip::tcp;

// Room for every student's page and sign-in beside the sessions themselves.
constexpr std::size_t spare_connections = 64;
constexpr auto stop_poll = std::chrono::milliseconds(100);
constexpr int stop_polls = 150;  // 15 seconds for the programs to save

std::vector<std::string> passed_environment() {
    std::vector<std::string> passed;
    // A school may send printed reports to a file or device instead of the default printer.
    if (const char* printer = std::getenv("ZOL_PRINTER"))
        passed.push_back(std::string("ZOL_PRINTER=") + printer);
    return passed;
}

}  // namespace

std::string prepare_data_folder(const std::string& folder) {
    std::error_code error;
    fs::create_directories(fs::path(folder) / students_folder, error);
    if (error)
        throw std::runtime_error("cannot make the data folder " + folder + ": " + error.message());
    // Accounts and the students' work are nobody else's business on a shared machine.
    chmod(folder.c_str(), S_IRWXU);
    return (fs::path(folder) / database_file).string();
}

std::string student_home(const std::string& data_folder, std::int64_t account_id) {
    return (fs::path(data_folder) / students_folder / std::to_string(account_id)).string();
}

std::string ensure_teacher(Store& store) {
    if (store.find_account(std::string(teacher_name)))
        return {};
    const std::string password = one_time_password();
    if (!store.add_account(std::string(teacher_name), hash_password(password), true))
        return {};
    return password;
}

Server::Server(boost::asio::io_context& io, Settings settings)
    : io_(io),
      settings_(std::move(settings)),
      store_(prepare_data_folder(settings_.data_folder)),
      web_(settings_.web_folder),
      sessions_(io, SessionTimes{settings_.grace, settings_.idle_timeout}, settings_.max_sessions,
                [this](std::int64_t id) {
                    LaunchSpec spec;
                    spec.launcher = settings_.launcher;
                    spec.home = student_home(settings_.data_folder, id);
                    std::error_code ignored;
                    fs::create_directories(spec.home, ignored);
                    spec.extra_environment = passed_environment();
                    return spec;
                }),
      app_(io, settings_, store_, web_, sessions_),
      acceptor_(io),
      stop_timer_(io),
      max_connections_(settings_.max_sessions * 2 + spare_connections) {
    if (settings_.tls()) {
        tls_.emplace(boost::asio::ssl::context::tls_server);
        tls_->set_options(
            boost::asio::ssl::context::default_workarounds | boost::asio::ssl::context::no_sslv2 |
            boost::asio::ssl::context::no_sslv3 | boost::asio::ssl::context::no_tlsv1 |
            boost::asio::ssl::context::no_tlsv1_1);
        boost::system::error_code error;
        tls_->use_certificate_chain_file(settings_.tls_certificate, error);
        if (error)
            throw std::runtime_error("cannot use the certificate " + settings_.tls_certificate +
                                     ": " + error.message());
        tls_->use_private_key_file(settings_.tls_key, boost::asio::ssl::context::pem, error);
        if (error)
            throw std::runtime_error("cannot use the key " + settings_.tls_key + ": " +
                                     error.message());
    }
    boost::system::error_code error;
    const auto address = boost::asio::ip::make_address(settings_.address, error);
    if (error)
        throw std::runtime_error("'" + settings_.address + "' is not an IP address");
    const tcp::endpoint endpoint(address, settings_.port);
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
    // The names the pages are checked against carry the port really bound.
    settings_.port = port();
}

Server::~Server() = default;

unsigned short Server::port() const {
    boost::system::error_code error;
    return acceptor_.local_endpoint(error).port();
}

void Server::start() {
    store_.remove_expired_tokens(std::chrono::duration_cast<std::chrono::seconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
    accept();
}

void Server::accept() {
    acceptor_.async_accept([this](boost::system::error_code error, tcp::socket socket) {
        if (stopping_)
            return;
        if (!error && *connections_ < max_connections_) {
            boost::system::error_code ignored;
            Peer peer{socket.remote_endpoint(ignored).address().to_string(), settings_.tls()};
            auto count = std::make_shared<ConnectionCount>(connections_);
            if (tls_) {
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
        accept();
    });
}

void Server::stop() {
    if (stopping_)
        return;
    stopping_ = true;
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    sessions_.end_all(ended_message);
    stop_when_empty(stop_polls);
}

void Server::stop_when_empty(int polls_left) {
    if (sessions_.size() == 0 || polls_left == 0) {
        io_.stop();
        return;
    }
    stop_timer_.expires_after(stop_poll);
    stop_timer_.async_wait(
        [this, polls_left](const boost::system::error_code&) { stop_when_empty(polls_left - 1); });
}

}  // namespace zol::server
