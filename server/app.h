// What the server answers: the sign-in, the pages and the check before a WebSocket opens. The
// connections (plain or TLS) live in web_session.h; this part never sees a socket, so the rules
// about who may see what are in one place.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/thread_pool.hpp>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "server/http_reply.h"
#include "server/session_registry.h"
#include "server/settings.h"
#include "server/store.h"
#include "server/teacher_view.h"
#include "server/throttle.h"
#include "server/web_files.h"

namespace zol::server {

// Called with the answer to a request, on the event loop, once.
using Responder = std::function<void(Response)>;

// Where the first teacher password goes when no one is at a terminal to read it.
inline constexpr const char* teacher_password_file = "teacher-password.txt";
// A sign-in lasts this long at most.
constexpr std::int64_t token_lifetime_seconds = 12 * 3600;
// Sign-in failures allowed per account name, and per address (a whole class may share one),
// within the throttle window.
constexpr int failures_per_account = 5;
constexpr int failures_per_address = 50;
constexpr std::chrono::seconds throttle_window{60};
constexpr std::size_t throttle_capacity = 10000;
// Password hashes computed at once; sign-ins past that are asked to come back.
constexpr int max_pending_hashes = 8;

struct Peer {
    std::string address;
    bool tls = false;
};

class App {
  public:
    App(boost::asio::io_context& io, const Settings& settings, Store& store, const WebFiles& web,
        SessionRegistry& sessions);
    ~App();

    // Answers one request (not an upgrade); `done` is called on the event loop, perhaps later.
    void handle(const Request& request, const Peer& peer, Responder done);
    // The student whose page may open the WebSocket of this upgrade request, or the refusal.
    std::variant<std::int64_t, Response> check_upgrade(const Request& request, const Peer& peer);

    SessionRegistry& sessions() { return sessions_; }

  private:
    // Runs `work`, which answers through `done`; a fault in it (the database's, above all) is
    // answered with an error page and logged instead of ending the server.
    void guarded(const Request& request, const Responder& done, const std::function<void()>& work);
    void route(const Request& request, const Peer& peer, const Responder& done);
    std::optional<Account> signed_in(const Request& request);
    std::vector<std::string> host_names(const Peer& peer) const;
    bool origin_ok(const Request& request, const Peer& peer, bool required) const;
    // The refusal of a request whose Host is none of this server's names (DNS rebinding).
    std::optional<Response> misdirected(const Request& request, const Peer& peer);
    void login(const Request& request, const Peer& peer, const Responder& done);
    Response open_session(const Account& account, const Request& request, const Peer& peer);
    // The page after a one-time sign-in, with a fresh change token that ends at `expires`.
    Response ask_new_password(const Request& request, const Account& account, std::int64_t expires,
                              const std::string& message);
    void change_password(const Request& request, const Peer& peer, const Responder& done);
    Response logout(const Request& request, const Peer& peer);
    Response teacher_response(const Request& request, const TeacherReply& reply);
    Response signin_page(const Request& request, http::status status, const std::string& name,
                         const std::string& message);
    Response message_page(const Request& request, http::status status, const std::string& title,
                          const std::string& message);
    Response page(const Request& request, http::status status, std::string body);

    boost::asio::io_context& io_;
    const Settings& settings_;
    Store& store_;
    const WebFiles& web_;
    SessionRegistry& sessions_;
    TeacherView teacher_;
    Throttle account_failures_;
    Throttle address_failures_;
    boost::asio::thread_pool hashing_;
    int pending_hashes_ = 0;
    // Checked when the name is unknown, so a wrong name takes as long as a wrong password.
    std::string unknown_name_hash_;
    std::error_code ignored_error_;
};

}  // namespace zol::server
