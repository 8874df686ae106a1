// The page after a sign-in with a one-time password. It carries a short-lived, single-use change
// token instead of the one-time password, so no password is ever written into a page.
#include <boost/asio/post.hpp>
#include <filesystem>

#include "server/app.h"
#include "server/event_log.h"
#include "server/http_text.h"
#include "server/page_text.h"
#include "server/secrets.h"

namespace zol::server {
namespace {

// Why a chosen password will not do; empty when it will. Its length is counted in characters,
// as the one who types it counts. Whether it is the one-time password itself is checked
// against the stored hash, off the event loop.
std::string new_password_problem(const std::string& password, const std::string& repeated) {
    const std::size_t length = character_count(password);
    if (length < min_password_length)
        return "Choose a password of at least 8 characters.";
    if (length > max_password_length)
        return "Choose a password of at most 128 characters.";
    if (password != repeated)
        return "The two new passwords are not the same.";
    return {};
}

}  // namespace

Response App::ask_new_password(const Request& request, const Account& account, std::int64_t expires,
                               const std::string& message) {
    const std::string token = new_token();
    store_.add_change_token(token_hash(token), account.id, expires, now_seconds());
    return page(request, http::status::ok,
                fill_page(web_.page("password.html"),
                          {{"name", account.name}, {"change_token", token}, {"message", message}}));
}

void App::change_password(const Request& request, const Peer& peer, const Responder& done) {
    if (!origin_ok(request, peer))
        return done(refused_origin(request, peer, "a new password"));
    on_database(request, done, [this, request, peer, done](const Responder& answer) {
        const auto form = parse_form(request.body());
        const std::string token = form ? form_field(*form, "change_token") : "";
        // Spent here whatever follows: a page that must ask again gets a new token with the
        // same end.
        const auto change = token_well_formed(token)
                                ? store_.spend_change_token(token_hash(token), now_seconds())
                                : std::nullopt;
        const auto account = change ? store_.find_account(change->account_id) : std::nullopt;
        if (!account || !account->must_change)
            return answer(signin_page(request, http::status::unauthorized, "",
                                      "That page has expired: sign in again with your one-time "
                                      "password."));
        const std::string password = form_field(*form, "new_password");
        const std::string problem =
            new_password_problem(password, form_field(*form, "repeat_password"));
        if (!problem.empty())
            return answer(ask_new_password(request, *account, change->expires, problem));
        keep_new_password(request, peer, *account, change->expires, password, done);
    });
}

void App::keep_new_password(const Request& request, const Peer& peer, const Account& account,
                            std::int64_t expires, const std::string& password,
                            const Responder& done) {
    auto slot = take_hash_slot();
    if (!slot) {
        on_database(request, done, [this, request, account, expires](const Responder& answer) {
            answer(ask_new_password(request, account, expires,
                                    "Many are signing in at once: try again in a moment."));
        });
        return;
    }
    boost::asio::post(hashing_, [this, request, peer, account, expires, password, done, slot] {
        const bool given = verify_password(account.password_hash, password);
        const std::string hash = given ? std::string() : hash_password(password);
        on_database(
            request, done,
            [this, request, peer, account, expires, given, hash, slot](const Responder& answer) {
                if (given)
                    return answer(ask_new_password(
                        request, account, expires,
                        "Choose a password of your own, not the one you were given."));
                if (hash.empty())
                    return answer(
                        ask_new_password(request, account, expires,
                                         "The new password could not be kept: try again."));
                store_.set_password(account.id, hash, false);
                log_event("new password chosen: account " + std::to_string(account.id));
                // The teacher's first password is spent: its file has nothing left to tell.
                if (account.is_teacher()) {
                    std::error_code ignored;
                    std::filesystem::remove(settings_.data_folder + "/" + teacher_password_file,
                                            ignored);
                }
                answer(open_session(account, request, peer));
            });
    });
}

}  // namespace zol::server
