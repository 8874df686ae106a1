// What the server answers: the sign-in, the pages and the check before a WebSocket opens. The
// connections (plain or TLS) live in web_session.h; this part never sees a socket, so the rules
// about who may see what are in one place. The database is used only on a worker thread of its
// own, and passwords are hashed on two more: a slow or locked database, or a burst of sign-ins,
// holds up no student's keys on the event loop.
#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/thread_pool.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "server/event_log.h"
#include "server/http_reply.h"
#include "server/session_registry.h"
#include "server/settings.h"
#include "server/sign_in_guard.h"
#include "server/store.h"
#include "server/teacher_view.h"
#include "server/web_files.h"

namespace zol::server {

// Called with the answer to a request, on the event loop, once.
using Responder = std::function<void(Response)>;

// Where the first teacher password goes when no one is at a terminal to read it.
inline constexpr const char* teacher_password_file = "teacher-password.txt";
// Where a proxy in front asks whether this node can serve: 200 while it reaches the store.
inline constexpr std::string_view health_path = "/healthz";
// A sign-in lasts this long at most.
constexpr std::int64_t token_lifetime_seconds = 12 * 3600;
// Password hashes computed at once; sign-ins past that are asked to come back.
constexpr int max_pending_hashes = 8;
// The longest name a sign-in may carry (as the accounts' names), after its outer spaces go.
constexpr std::size_t max_sign_in_name = 64;

struct Peer {
    std::string address;
    bool tls = false;
};

// A signed-in student's page may open its WebSocket: whose, and the sign-in it came with.
struct PageGrant {
    std::int64_t account_id = 0;
    std::string token_hash;
};

class App {
  public:
    // `database_fault` is the server's one note of a lasting database fault.
    App(boost::asio::io_context& io, const Settings& settings, Store& store, const WebFiles& web,
        SessionRegistry& sessions, LastingFault& database_fault);
    ~App();

    // Answers one request (not an upgrade); `done` is called on the event loop, perhaps later.
    // `connection` is the socket's peer; behind a trusted proxy the request names the client.
    void handle(const Request& request, const Peer& connection, Responder done);
    // Whether this upgrade request's page may open the WebSocket, or the refusal; `then` is
    // called on the event loop.
    void check_upgrade(const Request& request, const Peer& connection,
                       std::function<void(std::variant<PageGrant, Response>)> then);
    // Compares the live sessions with the sign-ins the database still holds, and ends or
    // closes what was revoked there (by a class command, say). Also notices a database file
    // deleted or replaced. A check asked for while one waits for the worker is that one.
    void check_revocations();

    SessionRegistry& sessions() { return sessions_; }
    // Runs `work` on the database worker, the one thread that uses the store.
    void on_database_worker(std::function<void()> work);
    // The health check answers "ok" at once while `reached` says the store was reached lately,
    // and asks the store itself otherwise.
    void answer_health_from(std::function<bool()> reached) { store_reached_ = std::move(reached); }

  private:
    struct SignedIn {
        Account account;
        std::string token_hash;
    };
    // A place among the hashes at once, given back when the last holder lets go of it.
    class HashSlot;

    // Runs `work`, which answers through `done`; a fault in it (the database's, above all) is
    // answered with an error page and logged instead of ending the server.
    void guarded(const Request& request, const Responder& done, const std::function<void()>& work);
    // Runs `work` on the database worker, behind the same boundary; what it answers goes back
    // to the event loop.
    void on_database(const Request& request, const Responder& done,
                     std::function<void(const Responder&)> work);
    // The browser's address: the connection's, or the one a trusted proxy forwarded.
    Peer client_of(const Request& request, const Peer& connection) const;
    void route(const Request& request, const Peer& peer, const Responder& done);
    void teacher(const Request& request, const Peer& peer, const Responder& done);
    void health(const Request& request, const Responder& done);
    // On the database worker only.
    std::optional<SignedIn> signed_in(const Request& request);
    std::vector<std::string> host_names(const Peer& peer) const;
    // Whether the request comes from this server's own page: by its Origin, or, without one,
    // by its Referer; a request with neither is refused.
    bool origin_ok(const Request& request, const Peer& peer) const;
    // The refusal of a request whose Host is none of this server's names (DNS rebinding), or
    // that names no host or more than one.
    std::optional<Response> misdirected(const Request& request, const Peer& peer);
    void login(const Request& request, const Peer& peer, const Responder& done);
    // On the database worker: looks the account up and hashes the password on the hashing
    // threads; `done` answers on the event loop, `answer` from the database worker.
    void verify_sign_in(const Request& request, const Peer& peer, const std::string& name,
                        const std::string& password, const Responder& done,
                        const Responder& answer);
    void signed_in_now(const Request& request, const Peer& peer, const std::string& name,
                       const std::optional<Account>& account, bool right, const Responder& done);
    // On the database worker: the new sign-in's token and cookie.
    Response open_session(const Account& account, const Request& request, const Peer& peer);
    // On the database worker: the page after a one-time sign-in, with a fresh change token that
    // ends at `expires`.
    Response ask_new_password(const Request& request, const Account& account, std::int64_t expires,
                              const std::string& message);
    void change_password(const Request& request, const Peer& peer, const Responder& done);
    void keep_new_password(const Request& request, const Peer& peer, const Account& account,
                           std::int64_t expires, const std::string& password,
                           const Responder& done);
    void logout(const Request& request, const Peer& peer, const Responder& done);
    std::shared_ptr<HashSlot> take_hash_slot();
    Response teacher_response(const Request& request, const TeacherReply& reply);
    Response signin_page(const Request& request, http::status status, const std::string& name,
                         const std::string& message);
    Response message_page(const Request& request, http::status status, const std::string& title,
                          const std::string& message);
    Response records_unreachable_page(const Request& request);
    Response refused_origin(const Request& request, const Peer& peer, std::string_view what);
    Response page(const Request& request, http::status status, std::string body);

    boost::asio::io_context& io_;
    const Settings& settings_;
    Store& store_;
    const WebFiles& web_;
    SessionRegistry& sessions_;
    // The database worker first: the teacher's history posts its work there.
    boost::asio::thread_pool database_;
    TeacherView teacher_;
    // On the database worker only, as its counts are in the store. The hashing places and the
    // connections' shares per address (the listener's) are this machine's own, since they
    // guard its processors, memory and sockets, and stay apart on each server.
    SignInGuard guard_;
    boost::asio::thread_pool hashing_;
    std::shared_ptr<std::atomic<int>> pending_hashes_ = std::make_shared<std::atomic<int>>(0);
    // Checked when the name is unknown, so a wrong name takes as long as a wrong password.
    std::string unknown_name_hash_;
    std::function<bool()> store_reached_;
    // What the database last failed with, so a lasting fault is logged once.
    LastingFault& database_fault_;
    std::atomic<bool> revocation_check_waiting_{false};
};

}  // namespace zol::server
