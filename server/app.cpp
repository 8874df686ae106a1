#include "server/app.h"

#include <algorithm>
#include <boost/asio/post.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <cctype>
#include <chrono>
#include <filesystem>

#include "server/event_log.h"
#include "server/http_text.h"
#include "server/origin.h"
#include "server/page_text.h"
#include "server/secrets.h"

namespace zol::server {
namespace {

// What a page says when the records cannot be reached: the suites go on, sign-ins wait.
constexpr const char* records_unreachable =
    "the class server cannot reach its records; try again in a minute";

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Wraps `done` so that it answers once: a fault after the answer went must not send another.
Responder once(Responder done) {
    auto answered = std::make_shared<bool>(false);
    return [answered, done = std::move(done)](Response response) {
        if (*answered)
            return;
        *answered = true;
        done(std::move(response));
    };
}

}  // namespace

App::App(boost::asio::io_context& io, const Settings& settings, Store& store, const WebFiles& web,
         SessionRegistry& sessions)
    : io_(io),
      settings_(settings),
      store_(store),
      web_(web),
      sessions_(sessions),
      teacher_(io, settings, store, web, sessions),
      account_failures_(failures_per_account, throttle_window, throttle_capacity),
      address_failures_(failures_per_address, throttle_window, throttle_capacity),
      hashing_(2),
      unknown_name_hash_(hash_password(new_token())) {}

App::~App() {
    hashing_.join();
}

std::optional<Account> App::signed_in(const Request& request) {
    const auto header = request.find(http::field::cookie);
    if (header == request.end())
        return std::nullopt;
    const auto token = find_cookie(header->value(), session_cookie);
    if (!token || !token_well_formed(*token))
        return std::nullopt;
    const auto account_id = store_.token_account(token_hash(*token), now_seconds());
    if (!account_id)
        return std::nullopt;
    return store_.find_account(*account_id);
}

std::vector<std::string> App::host_names(const Peer& peer) const {
    return own_host_names(settings_.address, settings_.port, settings_.host_names,
                          settings_.extra_origins, peer.tls);
}

bool App::origin_ok(const Request& request, const Peer& peer, bool required) const {
    const auto origin = request.find(http::field::origin);
    if (origin == request.end())
        return !required;
    return origin_allowed(origin->value(), host_names(peer), peer.tls, settings_.extra_origins);
}

std::optional<Response> App::misdirected(const Request& request, const Peer& peer) {
    const auto host = request.find(http::field::host);
    if (host == request.end())
        return message_page(request, http::status::bad_request, "Bad request",
                            "The request did not say which server it is for.");
    if (!host_allowed(host->value(), host_names(peer), peer.tls))
        return message_page(request, http::status::misdirected_request, "Wrong address",
                            "This server does not answer to that name.");
    return std::nullopt;
}

void App::guarded(const Request& request, const Responder& done,
                  const std::function<void()>& work) {
    try {
        work();
    } catch (const StoreError& error) {
        log_event(std::string("database error: ") + error.what());
        done(message_page(request, http::status::service_unavailable, "Records out of reach",
                          records_unreachable));
    } catch (const std::exception& error) {
        log_event(std::string("request failed: ") + error.what());
        done(message_page(request, http::status::internal_server_error, "Server error",
                          "Something went wrong on the server: try again."));
    }
}

void App::handle(const Request& request, const Peer& peer, Responder done) {
    done = once(std::move(done));
    guarded(request, done, [&] { route(request, peer, done); });
}

void App::route(const Request& request, const Peer& peer, const Responder& done) {
    if (auto refused = misdirected(request, peer))
        return done(std::move(*refused));
    const std::string target(request.target());
    const auto method = request.method();
    if (method == http::verb::post && target == "/login")
        return login(request, peer, done);
    if (method == http::verb::post && target == "/password")
        return change_password(request, peer, done);
    if (method == http::verb::post && target == "/logout")
        return done(logout(request, peer));
    const bool teacher_target = target == "/teacher" || target.rfind("/teacher/", 0) == 0;
    if (teacher_target && (method == http::verb::get || method == http::verb::post)) {
        const auto account = signed_in(request);
        if (!account || !account->is_teacher())
            return done(message_page(request, http::status::forbidden, "Only for the teacher",
                                     "These pages are for the teacher's account."));
        if (method == http::verb::get)
            return done(teacher_response(request, teacher_.get(target)));
        // A form that ends a session must come from the teacher's own page.
        if (!origin_ok(request, peer, true))
            return done(message_page(request, http::status::forbidden, "Refused",
                                     "This request did not come from this server's page."));
        return done(teacher_response(request, teacher_.post(target, request.body())));
    }
    if (method != http::verb::get) {
        Response refused = message_page(request, http::status::method_not_allowed, "Not allowed",
                                        "This address takes no such request.");
        refused.set(http::field::allow, "GET, POST");
        return done(std::move(refused));
    }
    if (const WebFile* file = web_.find(target)) {
        Response response = make_response(request, http::status::ok, file->type, file->content);
        response.set(http::field::cache_control, "no-cache");
        return done(std::move(response));
    }
    const auto account = signed_in(request);
    if (target == "/") {
        if (account)
            return done(redirect_to(request, account->is_teacher() ? "/teacher/" : "/terminal"));
        return done(signin_page(request, http::status::ok, "", ""));
    }
    if (target == "/terminal") {
        if (!account)
            return done(redirect_to(request, "/"));
        if (account->is_teacher())
            return done(redirect_to(request, "/teacher/"));
        return done(page(request, http::status::ok,
                         fill_page(web_.page("terminal.html"), {{"name", account->name}})));
    }
    done(message_page(request, http::status::not_found, "Not found",
                      "There is no page at this address."));
}

void App::login(const Request& request, const Peer& peer, const Responder& done) {
    if (!origin_ok(request, peer, false))
        return done(message_page(request, http::status::forbidden, "Refused",
                                 "This sign-in did not come from this server's page."));
    const auto form = parse_form(request.body());
    const std::string name = form ? form_field(*form, "name") : "";
    const std::string password = form ? form_field(*form, "password") : "";
    if (name.empty() || password.empty())
        return done(signin_page(request, http::status::unauthorized, name,
                                "Enter your name and your password."));
    const auto now = Throttle::Clock::now();
    const std::string account_key = lower(name);
    const long wait = std::max(account_failures_.wait_seconds(account_key, now),
                               address_failures_.wait_seconds(peer.address, now));
    if (wait > 0)
        return done(signin_page(request, http::status::too_many_requests, name,
                                "Too many wrong passwords: wait " + std::to_string(wait) +
                                    " seconds, then try again."));
    if (pending_hashes_ >= max_pending_hashes)
        return done(signin_page(request, http::status::service_unavailable, name,
                                "Many are signing in at once: try again in a moment."));

    const auto account = store_.find_account(name);
    const std::string hash = account ? account->password_hash : unknown_name_hash_;
    ++pending_hashes_;
    // Argon2id takes tens of milliseconds: off the event loop, so no student waits for it.
    boost::asio::post(hashing_, [this, hash, password, account, name, request, peer, done] {
        const bool right = verify_password(hash, password) && account.has_value();
        boost::asio::post(io_, [this, right, account, name, request, peer, done] {
            --pending_hashes_;
            guarded(request, done, [&] {
                const auto when = Throttle::Clock::now();
                if (!right) {
                    account_failures_.failed(lower(name), when);
                    address_failures_.failed(peer.address, when);
                    return done(signin_page(request, http::status::unauthorized, name,
                                            "Wrong name or password."));
                }
                account_failures_.succeeded(lower(account->name));
                if (account->must_change)
                    return done(ask_new_password(
                        request, *account, now_seconds() + change_token_lifetime_seconds,
                        "This was a one-time password: choose your own password now."));
                done(open_session(*account, request, peer));
            });
        });
    });
}

Response App::open_session(const Account& account, const Request& request, const Peer& peer) {
    // A new sign-in gets a new token, and every older one stops working: the session is
    // this page's now.
    store_.remove_tokens_of(account.id);
    store_.remove_expired_tokens(now_seconds());
    const std::string token = new_token();
    store_.add_token(token_hash(token), account.id, now_seconds() + token_lifetime_seconds);
    Response response = redirect_to(request, account.is_teacher() ? "/teacher/" : "/terminal");
    response.set(http::field::set_cookie, session_cookie_header(token, peer.tls));
    return response;
}

Response App::logout(const Request& request, const Peer& peer) {
    if (!origin_ok(request, peer, false))
        return message_page(request, http::status::forbidden, "Refused",
                            "This request did not come from this server's page.");
    const auto header = request.find(http::field::cookie);
    if (header != request.end()) {
        const auto token = find_cookie(header->value(), session_cookie);
        if (token && token_well_formed(*token)) {
            const std::string hash = token_hash(*token);
            if (const auto id = store_.token_account(hash, now_seconds())) {
                // Signing out ends the suite too, and the programs save the run.
                sessions_.end(*id, "signed-out");
                store_.remove_token(hash);
            }
        }
    }
    Response response = redirect_to(request, "/");
    response.set(http::field::set_cookie, session_cookie_header("", peer.tls));
    return response;
}

std::variant<std::int64_t, Response> App::check_upgrade(const Request& request, const Peer& peer) {
    if (auto refused = misdirected(request, peer))
        return std::move(*refused);
    if (request.target() != "/ws")
        return message_page(request, http::status::not_found, "Not found",
                            "There is no page at this address.");
    if (!origin_ok(request, peer, true))
        return message_page(request, http::status::forbidden, "Refused",
                            "Sessions open only from this server's own page.");
    const auto account = signed_in(request);
    if (!account || account->is_teacher())
        return message_page(request, http::status::forbidden, "Refused",
                            "Sign in as a student first.");
    return account->id;
}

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

Response App::page(const Request& request, http::status status, std::string body) {
    return make_response(request, status, html_type, std::move(body));
}

}  // namespace zol::server
