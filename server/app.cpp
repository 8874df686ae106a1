/*
 * Answers the class server's web requests: pages, signing in and out, teachers' forms, the health
 * check, and the check before a page's live session opens. handle makes the responder answer once
 * and passes the request to route, which answers directly or queues a job. One database thread
 * runs the store jobs in turn and two hashing threads check passwords; both post their results
 * back to the event loop, where the sessions live. A sign-in crosses all three, through login,
 * verify_sign_in, signed_in_now and open_session. Store failures share one fault record, which
 * decides whether they are logged.
 */
#include "server/app.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <filesystem>

#include "server/control_message.h"
#include "server/event_log.h"
#include "server/forwarded.h"
#include "server/http_text.h"
#include "server/node_registry.h"
#include "server/origin.h"
#include "server/page_text.h"
#include "server/secrets.h"

namespace zol::server {
namespace {

// What a page says when the records cannot be reached: the suites go on, sign-ins wait.
constexpr const char* records_unreachable =
    "the class server cannot reach its records; try again in a minute";

// Wraps `done` so that it answers once: a fault after the answer went must not send another.
// A HEAD request gets the headers GET would get, its body left out.
Responder once(Responder done, bool head) {
    // The flag is shared because a Responder is copied into jobs and timers, and the copies
    // together may answer only once.
    auto answered = std::make_shared<bool>(false);
    return [answered, head, done = std::move(done)](Response response) {
        if (*answered)
            return;
        *answered = true;
        if (head) {
            // The length is taken before the body is cleared: a page of 512 bytes goes out with
            // Content-Length 512 and no body.
            const auto length = response.body().size();
            response.body().clear();
            response.content_length(length);
        }
        done(std::move(response));
    };
}

// "database error: WHAT", whether or not the store's message says so already.
void log_database_error(const StoreError& error) {
    constexpr std::string_view prefix = "database error: ";
    std::string_view what = error.what();
    // A message "database error: disk full" loses its prefix here and gets it back below, so the
    // log line carries it once.
    if (what.substr(0, prefix.size()) == prefix)
        what.remove_prefix(prefix.size());
    log_event(std::string(prefix) + std::string(what));
}

std::string account_words(const Account& account) {
    return "account " + std::to_string(account.id) + " " + log_quoted(account.name);
}

}  // namespace

// One place among the password checks under way, given back by the destructor. The job holds it
// through a shared_ptr, so the place is freed when the last copy of the job goes, however the job
// ended. Copying is forbidden because two destructors would count down twice for one place.
class App::HashSlot {
  public:
    explicit HashSlot(std::shared_ptr<std::atomic<int>> pending) : pending_(std::move(pending)) {}
    ~HashSlot() { --*pending_; }
    HashSlot(const HashSlot&) = delete;
    HashSlot& operator=(const HashSlot&) = delete;

  private:
    std::shared_ptr<std::atomic<int>> pending_;
};

// The database pool has a single thread, so store jobs never overlap and run in the order they
// were posted; open_session relies on that order. The hash for unknown names is made once here
// from a random token, so that verify_sign_in has something to check when no account matches.
App::App(boost::asio::io_context& io, const Settings& settings, Store& store, const WebFiles& web,
         SessionRegistry& sessions, LastingFault& database_fault)
    : io_(io),
      settings_(settings),
      store_(store),
      web_(web),
      sessions_(sessions),
      database_(1),
      teacher_(
          io, settings, store, web,
          [this](std::function<void()> work) { boost::asio::post(database_, std::move(work)); }),
      guard_(store.database()),
      hashing_(2),
      unknown_name_hash_(hash_password(new_token())),
      database_fault_(database_fault) {}

// Jobs in both pools use this object, so the workers are joined before its members are destroyed.
App::~App() {
    hashing_.join();
    database_.join();
}

void App::on_database_worker(std::function<void()> work) {
    boost::asio::post(database_, std::move(work));
}

// Takes a place without a lock, or returns null when all are taken. If pending is 3 and another
// thread takes a place first, the exchange fails, reloads pending as 4 and the limit is tested
// again. After a successful exchange pending still holds the old value, below the limit, so the
// test after the loop passes.
std::shared_ptr<App::HashSlot> App::take_hash_slot() {
    int pending = pending_hashes_->load();
    while (pending < max_pending_hashes &&
           !pending_hashes_->compare_exchange_weak(pending, pending + 1)) {
    }
    if (pending >= max_pending_hashes)
        return nullptr;
    return std::make_shared<HashSlot>(pending_hashes_);
}

// Turns an exception from work into an answer: a StoreError gives the 503 page, anything else
// derived from std::exception a 500 page with the details only in the log. If work had already
// answered before it threw, the wrapper from once drops this second answer.
void App::guarded(const Request& request, const Responder& done,
                  const std::function<void()>& work) {
    try {
        work();
    } catch (const StoreError& error) {
        // The fault record says whether this failure is news, so a store that stays away does not
        // fill the log with one line for each request.
        if (database_fault_.begins(error.lasting()))
            log_database_error(error);
        done(records_unreachable_page(request));
    } catch (const std::exception& error) {
        log_event(std::string("request failed: ") + error.what());
        done(message_page(request, http::status::internal_server_error, "Server error",
                          "Something went wrong on the server: try again."));
    }
}

// Runs work on the database thread and sends its answer back through the event loop. The request
// and the responder are copied into the job because the caller returns before it runs. Work must
// use the responder it is given, not done, which belongs on the event loop.
void App::on_database(const Request& request, const Responder& done,
                      std::function<void(const Responder&)> work) {
    boost::asio::post(database_, [this, request, done, work = std::move(work)] {
        const Responder answer = [this, done](Response response) {
            boost::asio::post(io_, [done, response = std::move(response)]() mutable {
                done(std::move(response));
            });
        };
        guarded(request, answer, [&] {
            store_.check_file();
            work(answer);
            // Reached only when work returned without throwing, so the fault ends only after the
            // store has really served a job.
            database_fault_.clear();
        });
    });
}

// Finds the account behind the session cookie, or nothing when the cookie is missing or malformed,
// its token is unknown to the store or out of date, or the account is gone. It reads the store, so
// call it on the database thread. The token's hash is returned too, since logout and check_upgrade
// need it to name this one sign-in.
std::optional<App::SignedIn> App::signed_in(const Request& request) {
    const auto header = request.find(http::field::cookie);
    if (header == request.end())
        return std::nullopt;
    const auto token = find_cookie(header->value(), session_cookie);
    if (!token || !token_well_formed(*token))
        return std::nullopt;
    std::string hash = token_hash(*token);
    const auto account_id = store_.token_account(hash, now_seconds());
    if (!account_id)
        return std::nullopt;
    auto account = store_.find_account(*account_id);
    if (!account)
        return std::nullopt;
    return SignedIn{std::move(*account), std::move(hash)};
}

std::vector<std::string> App::host_names(const Peer& peer) const {
    return own_host_names(settings_.address, settings_.port, settings_.host_names,
                          settings_.extra_origins, peer.tls);
}

// Tells whether a form came from this server's own page. An Origin header settles it alone, even
// when Referer would say otherwise; Referer counts only when Origin is absent, and a request with
// neither is refused.
bool App::origin_ok(const Request& request, const Peer& peer) const {
    if (const auto origin = request.find(http::field::origin); origin != request.end())
        return origin_allowed(origin->value(), host_names(peer), peer.tls, settings_.extra_origins);
    // Some browsers leave Origin out of a same-origin form; the page's address then tells.
    if (const auto referer = request.find(http::field::referer); referer != request.end())
        return origin_allowed(referer_origin(referer->value()), host_names(peer), peer.tls,
                              settings_.extra_origins);
    return false;
}

// Returns the refusal to send, or nothing when the request may go on. The Host header must be
// there exactly once: with two of them, a proxy and this server could each go by a different one.
std::optional<Response> App::misdirected(const Request& request, const Peer& peer) {
    const auto hosts = request.count(http::field::host);
    if (hosts == 0)
        return message_page(request, http::status::bad_request, "Bad request",
                            "The request did not say which server it is for.");
    if (hosts > 1) {
        log_event("refused a request from " + peer.address + " that named two hosts");
        return message_page(request, http::status::bad_request, "Bad request",
                            "The request named more than one server.");
    }
    const auto host = request.find(http::field::host);
    if (!host_allowed(host->value(), host_names(peer), peer.tls)) {
        log_event("refused the host " + log_quoted(host->value()) + " from " + peer.address);
        return message_page(request, http::status::misdirected_request, "Wrong address",
                            "This server does not answer to that name.");
    }
    return std::nullopt;
}

// Writes the log line as well as building the page; check_upgrade calls it for the log line alone
// and sends its own page.
Response App::refused_origin(const Request& request, const Peer& peer, std::string_view what) {
    const auto origin = request.find(http::field::origin);
    log_event("refused " + std::string(what) + " from " + peer.address + " with the origin " +
              (origin == request.end() ? std::string("(none)") : log_quoted(origin->value())));
    return message_page(request, http::status::forbidden, "Refused",
                        "This request did not come from this server's page.");
}

Peer App::client_of(const Request& request, const Peer& connection) const {
    // Without a configured proxy the header is not even read, since any client can write whatever
    // address it likes there, and the sign-in guard counts by address.
    if (settings_.trusted_proxies.empty())
        return connection;
    std::vector<std::string_view> forwarded;
    // Beast has no field code for it: the header is found by its name.
    for (auto [field, end] = request.equal_range("X-Forwarded-For"); field != end; ++field)
        forwarded.push_back(field->value());
    return {forwarded_client(connection.address, forwarded, settings_.trusted_proxies),
            connection.tls};
}

// The responder is wrapped before anything can answer, so the error pages from guarded obey the
// same rule of one answer and the same treatment of HEAD.
void App::handle(const Request& request, const Peer& connection, Responder done) {
    done = once(std::move(done), request.method() == http::verb::head);
    const Peer peer = client_of(request, connection);
    guarded(request, done, [&] { route(request, peer, done); });
}

// The order of the tests matters: the health check comes before the host check, and the host check
// before everything else. Targets are compared whole, query included, so a POST to "/login?x=1" is
// not a sign-in and ends in the 405 below.
void App::route(const Request& request, const Peer& peer, const Responder& done) {
    const std::string target(request.target());
    const auto method = request.method();
    const bool get = method == http::verb::get || method == http::verb::head;
    // A proxy's health check names no host of ours, and the answer tells nothing of anyone.
    if (get && target == health_path)
        return health(request, done);
    if (auto refused = misdirected(request, peer))
        return done(std::move(*refused));
    if (method == http::verb::post && target == "/login")
        return login(request, peer, done);
    if (method == http::verb::post && target == "/password")
        return change_password(request, peer, done);
    if (method == http::verb::post && target == "/logout")
        return logout(request, peer, done);
    // The slash in the prefix keeps "/teachers" out, while "/teacher" and "/teacher/x" both match.
    // Other methods, such as PUT, fall through to the 405.
    const bool teacher_target = target == "/teacher" || target.rfind("/teacher/", 0) == 0;
    if (teacher_target && (get || method == http::verb::post))
        return teacher(request, peer, done);
    if (!get) {
        Response refused = message_page(request, http::status::method_not_allowed, "Not allowed",
                                        "This address takes no such request.");
        refused.set(http::field::allow, "GET, HEAD, POST");
        return done(std::move(refused));
    }
    // Files found here go out before any sign-in is looked at, so whatever web_.find returns is
    // open to everyone who reaches the server.
    if (const WebFile* file = web_.find(target)) {
        Response response = make_response(request, http::status::ok, file->type, file->content);
        response.set(http::field::cache_control, "no-cache");
        return done(std::move(response));
    }
    if (target != "/" && target != "/terminal")
        return done(message_page(request, http::status::not_found, "Not found",
                                 "There is no page at this address."));
    // The redirects cannot loop: "/" sends a signed-in student to "/terminal" and a teacher to
    // "/teacher/", while "/terminal" sends a visitor without a sign-in back to "/", which then
    // shows the form.
    on_database(request, done, [this, request, target](const Responder& answer) {
        const auto account = signed_in(request);
        if (target == "/") {
            if (account)
                return answer(redirect_to(
                    request, account->account.is_student() ? "/terminal" : "/teacher/"));
            return answer(signin_page(request, http::status::ok, "", ""));
        }
        if (!account)
            return answer(redirect_to(request, "/"));
        if (!account->account.is_student())
            return answer(redirect_to(request, "/teacher/"));
        answer(page(request, http::status::ok,
                    fill_page(web_.page("terminal.html"), {{"name", account->account.name}})));
    });
}

void App::health(const Request& request, const Responder& done) {
    // A node busy with sign-ins still answers at once: its beat tells that the store answers.
    if (store_reached_ && store_reached_()) {
        Response response = make_response(request, http::status::ok, plain_type, "ok\n");
        response.set(http::field::cache_control, "no-store");
        return done(std::move(response));
    }
    // Posted directly instead of through on_database, because a health check wants plain text and
    // not the HTML error page. The job therefore catches its own exceptions: one that escaped
    // would end the program from the pool's thread.
    boost::asio::post(database_, [this, request, done] {
        Response response = make_response(request, http::status::ok, plain_type, "ok\n");
        try {
            store_.check_file();
            store_.database().prepare("SELECT 1")->step();
        } catch (const std::exception&) {
            response = make_response(request, http::status::service_unavailable, plain_type,
                                     "the store cannot be reached\n");
        }
        response.set(http::field::cache_control, "no-store");
        boost::asio::post(
            io_, [done, response = std::move(response)]() mutable { done(std::move(response)); });
    });
}

// Copies what the page needs of the sessions while still on the event loop, then does the rest on
// the database thread. The account is checked before the form's origin, and both before
// teacher_.post can change anything.
void App::teacher(const Request& request, const Peer& peer, const Responder& done) {
    // The sessions live on the event loop: what the page shows of them is taken here.
    std::vector<SessionSnapshot> live;
    for (const std::int64_t id : sessions_.accounts())
        if (const auto session = sessions_.find(id))
            live.push_back({id, session->attached(), session->launcher_pid()});
    on_database(request, done, [this, request, peer, live](const Responder& answer) {
        const auto account = signed_in(request);
        if (!account || account->account.is_student())
            return answer(message_page(request, http::status::forbidden, "Only for teachers",
                                       "These pages are for the school's teachers."));
        const std::string target(request.target());
        if (request.method() != http::verb::post)
            return answer(teacher_response(request, teacher_.get(account->account, target, live)));
        // Every form of the teacher's pages must come from this server's own page.
        if (!origin_ok(request, peer))
            return answer(refused_origin(request, peer, "a teacher's form"));
        // The slips name the sign-in page as this browser reached it (a Host checked already).
        const TeacherRequest form{
            target, request.body(), std::string(request[http::field::content_type]),
            (peer.tls ? "https://" : "http://") + std::string(request[http::field::host]) + "/"};
        const TeacherReply reply = teacher_.post(account->account, form);
        // The session may run on this node or on another, so both are told: ask_to_leave through
        // the store, and sessions_.end here. The second is posted because sessions_ may be touched
        // only on the event loop.
        if (reply.end_session) {
            // Another node that runs the suite hangs it up at its next look at the registry.
            ask_to_leave(store_.database(), *reply.end_session, settings_.node,
                         std::string(ended_message));
            // The programs get the hang-up and save the run, as on a closed terminal.
            boost::asio::post(io_, [this, id = *reply.end_session] {
                sessions_.end(id, ended_message, "the teacher ended it");
            });
        }
        answer(teacher_response(request, reply));
    });
}

namespace {

// The practice test a sign-in form chose: none when the field is empty or missing (the launcher
// starts the test used last), false when it holds anything but 1, 2 or 3.
std::optional<std::optional<int>> chosen_test(
    const std::optional<std::map<std::string, std::string>>& form) {
    // The two layers of optional tell three cases apart: "" gives a value holding no test, "2" a
    // value holding 2, and "4" or "12" no value at all, which login answers with an error.
    const std::string number = form ? form_field(*form, "test") : "";
    if (number.empty())
        return std::optional<int>();
    if (number.size() != 1 || number[0] < '1' || number[0] > '3')
        return std::nullopt;
    return std::optional<int>(number[0] - '0');
}

}  // namespace

// Checks the form on the event loop, then asks the guard on the database thread whether to refuse,
// delay or go on. The password is used exactly as typed; only the name is trimmed.
void App::login(const Request& request, const Peer& peer, const Responder& done) {
    if (!origin_ok(request, peer))
        return done(refused_origin(request, peer, "a sign-in"));
    const auto form = parse_form(request.body());
    // A name copied with a space before or after it is still the name.
    const std::string name(trim_spaces(form ? form_field(*form, "name") : ""));
    const std::string password = form ? form_field(*form, "password") : "";
    if (name.empty() || password.empty())
        return done(signin_page(request, http::status::unauthorized, name,
                                "Enter your name and your password."));
    if (!chosen_test(form))
        return done(signin_page(request, http::status::bad_request, name,
                                "Choose test 1, 2 or 3, or the test used last."));
    // The counts are in the store, shared with any other server: read and bumped on the
    // database worker, like every other use of it.
    on_database(
        request, done, [this, request, peer, name, password, done](const Responder& answer) {
            const auto decision = guard_.begin(name, peer.address, SignInGuard::Clock::now());
            if (decision.wait_seconds > 0) {
                log_event("throttled a sign-in as " + log_quoted(name) + " from " + peer.address);
                return answer(signin_page(request, http::status::too_many_requests, name,
                                          "Too many wrong passwords: wait " +
                                              std::to_string(decision.wait_seconds) +
                                              " seconds, then try again."));
            }
            // Without a delay the check goes on inside this same database job, with its responder.
            if (decision.delay.count() == 0)
                return verify_sign_in(request, peer, name, password, done, answer);
            // Guessing from elsewhere only slows the answer down: the right password still opens.
            boost::asio::post(
                io_, [this, request, peer, name, password, done, delay = decision.delay] {
                    // The delay is spent on a timer, so neither the database thread nor a hashing
                    // thread is held up. The handler keeps the timer alive by owning a copy of the
                    // pointer; if the timer were destroyed, the wait would be cut short.
                    // Afterwards a new database job is needed, since verify_sign_in reads the
                    // store.
                    auto timer = std::make_shared<boost::asio::steady_timer>(io_, delay);
                    timer->async_wait([this, timer, request, peer, name, password,
                                       done](const boost::system::error_code&) {
                        on_database(
                            request, done,
                            [this, request, peer, name, password, done](const Responder& later) {
                                verify_sign_in(request, peer, name, password, done, later);
                            });
                    });
                });
        });
}

// Runs on the database thread: looks up the account, then hands the slow hash to the hashing pool.
// A refusal here goes through answer; the later result goes through done, because by then it is
// back on the event loop.
void App::verify_sign_in(const Request& request, const Peer& peer, const std::string& name,
                         const std::string& password, const Responder& done,
                         const Responder& answer) {
    auto slot = take_hash_slot();
    if (!slot) {
        // This attempt was never judged, so it is taken back from the guard's counts and a busy
        // server does not push the user towards a wait.
        guard_.withdraw(name, peer.address);
        return answer(signin_page(request, http::status::service_unavailable, name,
                                  "Many are signing in at once: try again in a moment."));
    }
    // A name over the limit is not looked up but treated as unknown, and still goes through the
    // hash below.
    const auto account =
        name.size() <= max_sign_in_name ? store_.find_account(name) : std::optional<Account>();
    const std::string hash = account ? account->password_hash : unknown_name_hash_;
    // Argon2id takes tens of milliseconds: off the event loop, so no student waits for it.
    boost::asio::post(hashing_, [this, request, peer, name, password, done, slot, account, hash] {
        // The hash is checked first, even when there is no account. With the operands swapped, an
        // unknown name would be answered much sooner than a wrong password, and the timing would
        // tell which names exist.
        const bool right = verify_password(hash, password) && account.has_value();
        boost::asio::post(io_, [this, request, peer, name, account, right, done] {
            guarded(request, done,
                    [&] { signed_in_now(request, peer, name, account, right, done); });
        });
    });
}

// Runs on the event loop, where choose_test must be called, and returns to the database thread for
// the rest. The account may be dereferenced once right is true, because verify_sign_in sets it
// only when an account was found.
void App::signed_in_now(const Request& request, const Peer& peer, const std::string& name,
                        const std::optional<Account>& account, bool right, const Responder& done) {
    if (!right) {
        log_event("failed sign-in as " + log_quoted(name) + " from " + peer.address);
        return done(
            signin_page(request, http::status::unauthorized, name, "Wrong name or password."));
    }
    // The suite the student's page starts next begins with the test chosen, after a one-time
    // password's change too.
    if (const auto test = chosen_test(parse_form(request.body())); test && *test)
        sessions_.choose_test(account->id, **test);
    on_database(request, done,
                [this, request, peer, name, account = *account](const Responder& answer) {
                    guard_.succeeded(name, peer.address);
                    // No session is opened for a one-time password: the user gets the form for a
                    // new one, good until the time given here, and no cookie yet.
                    if (account.must_change)
                        return answer(ask_new_password(
                            request, account, now_seconds() + change_token_lifetime_seconds,
                            "This was a one-time password: choose your own password now."));
                    answer(open_session(account, request, peer));
                });
}

// Must run on the database thread, as it writes to the store. The cookie carries the token itself
// while the store gets only its hash, so the stored value cannot be used as a cookie.
Response App::open_session(const Account& account, const Request& request, const Peer& peer) {
    // A new sign-in gets a new token, and every older one stops working: the session is
    // this page's now.
    const std::string token = new_token();
    store_.replace_tokens_of(account.id, token_hash(token), now_seconds() + token_lifetime_seconds,
                             now_seconds());
    log_event("signed in: " + account_words(account) + " from " + peer.address);
    // A suite of the student's on another node is hung up now, so it has saved by the time
    // this page asks for it.
    if (account.is_student())
        ask_to_leave(store_.database(), account.id, settings_.node,
                     std::string(taken_over_message));
    // A page still open with the older sign-in is closed now, not when the new one opens.
    check_revocations();
    Response response = redirect_to(request, account.is_student() ? "/terminal" : "/teacher/");
    response.set(http::field::set_cookie, session_cookie_header(token, peer.tls));
    return response;
}

void App::logout(const Request& request, const Peer& peer, const Responder& done) {
    if (!origin_ok(request, peer))
        return done(refused_origin(request, peer, "a sign-out"));
    // The redirect and the cookie go out even when no sign-in was found, so signing out twice is
    // harmless.
    on_database(request, done, [this, request, peer](const Responder& answer) {
        if (const auto account = signed_in(request)) {
            store_.remove_token(account->token_hash);
            log_event("signed out: " + account_words(account->account) + " from " + peer.address);
            // Signing out ends the suite too, and the programs save the run.
            boost::asio::post(io_, [this, id = account->account.id] {
                sessions_.end(id, signed_out_message, "the student signed out");
            });
        }
        Response response = redirect_to(request, "/");
        response.set(http::field::set_cookie, session_cookie_header("", peer.tls));
        answer(std::move(response));
    });
}

// Decides whether a page may open its live session, and gives then either a grant or the refusal
// to send. Early refusals call it directly; after the store has been read it is called through the
// event loop.
void App::check_upgrade(const Request& request, const Peer& connection,
                        std::function<void(std::variant<PageGrant, Response>)> then) {
    const Peer peer = client_of(request, connection);
    if (auto refused = misdirected(request, peer))
        return then(std::move(*refused));
    if (request.target() != "/ws")
        return then(message_page(request, http::status::not_found, "Not found",
                                 "There is no page at this address."));
    // Stricter than origin_ok alone: Referer is not accepted in place of Origin here, as browsers
    // send Origin with every WebSocket handshake.
    if (!request.count(http::field::origin) || !origin_ok(request, peer)) {
        refused_origin(request, peer, "a session");
        return then(message_page(request, http::status::forbidden, "Refused",
                                 "Sessions open only from this server's own page."));
    }
    boost::asio::post(database_, [this, request, then = std::move(then)] {
        std::variant<PageGrant, Response> checked;
        try {
            store_.check_file();
            const auto account = signed_in(request);
            if (!account || !account->account.is_student())
                checked = message_page(request, http::status::forbidden, "Refused",
                                       "Sign in as a student first.");
            else
                checked = PageGrant{account->account.id, account->token_hash};
        } catch (const StoreError& error) {
            if (database_fault_.begins(error.lasting()))
                log_database_error(error);
            checked = records_unreachable_page(request);
        }
        boost::asio::post(
            io_, [then, checked = std::move(checked)]() mutable { then(std::move(checked)); });
    });
}

// Ends the sessions whose sign-in no longer holds: the live tokens are read on the database thread
// and compared with the sessions on the event loop.
void App::check_revocations() {
    // A slow database must not gather a queue of checks behind the one still to run.
    if (revocation_check_waiting_.exchange(true))
        return;
    boost::asio::post(database_, [this] {
        // Cleared before the read, not after it. A token replaced while this check is reading can
        // then queue another check, which would otherwise be dropped and the change missed.
        revocation_check_waiting_ = false;
        try {
            store_.check_file();
            auto live = store_.live_tokens(now_seconds());
            database_fault_.clear();
            boost::asio::post(io_, [this, live = std::move(live)] { sessions_.end_revoked(live); });
        } catch (const StoreError& error) {
            // A database lost for good is told once, not at every check.
            if (database_fault_.begins(error.lasting()))
                log_database_error(error);
        }
    });
}

// A reply takes one of three forms, tested in this order: a location gives a redirect, an empty
// content type an HTML page built from the template, and anything else a file to download under
// the reply's name.
Response App::teacher_response(const Request& request, const TeacherReply& reply) {
    if (!reply.location.empty())
        return redirect_to(request, reply.location);
    if (reply.content_type.empty())
        return page(request, reply.status,
                    fill_page(web_.page("teacher.html"), {{"title", reply.title}},
                              {{"content", reply.body}}));
    Response response = make_response(request, reply.status, reply.content_type, reply.body);
    response.set(http::field::content_disposition,
                 "attachment; filename=\"" + reply.file_name + "\"");
    return response;
}

Response App::signin_page(const Request& request, http::status status, const std::string& name,
                          const std::string& message) {
    return page(request, status,
                fill_page(web_.page("signin.html"), {{"name", name}, {"message", message}}));
}

Response App::message_page(const Request& request, http::status status, const std::string& title,
                           const std::string& message) {
    return page(request, status,
                fill_page(web_.page("message.html"), {{"title", title}, {"message", message}}));
}

Response App::records_unreachable_page(const Request& request) {
    Response response = message_page(request, http::status::service_unavailable,
                                     "Records out of reach", records_unreachable);
    // Sixty seconds, to agree with the "in a minute" of the page's text; change the two together.
    response.set(http::field::retry_after, "60");
    return response;
}

Response App::page(const Request& request, http::status status, std::string body) {
    return make_response(request, status, html_type, std::move(body));
}

}  // namespace zol::server
