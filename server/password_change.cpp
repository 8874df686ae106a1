// The page after a sign-in with a one-time password. It carries a short-lived, single-use change
// token instead of the one-time password, so no password is ever written into a page.
#include <boost/asio/post.hpp>
#include <filesystem>

#include "server/app.h"
#include "server/http_text.h"
#include "server/page_text.h"
#include "server/secrets.h"

namespace zol::server {
namespace {

// Why a chosen password will not do; empty when it will. Whether it is the one-time password
// itself is checked against the stored hash, off the event loop.
std::string new_password_problem(const std::string& password, const std::string& repeated) {
    if (password.size() < min_password_length)
        return "Choose a password of at least 8 characters.";
    if (password.size() > max_password_length)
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
    if (!origin_ok(request, peer, false))
        return done(message_page(request, http::status::forbidden, "Refused",
                                 "This request did not come from this server's page."));
    const auto form = parse_form(request.body());
    const std::string token = form ? form_field(*form, "change_token") : "";
    // Spent here whatever follows: a page that must ask again gets a new token with the same end.
    const auto change = token_well_formed(token)
                            ? store_.spend_change_token(token_hash(token), now_seconds())
                            : std::nullopt;
    const auto account = change ? store_.find_account(change->account_id) : std::nullopt;
    if (!account || !account->must_change)
        return done(signin_page(request, http::status::unauthorized, "",
                                "That page has expired: sign in again with your one-time "
                                "password."));
    const std::string password = form_field(*form, "new_password");
    const std::string problem =
        new_password_problem(password, form_field(*form, "repeat_password"));
    if (!problem.empty())
        return done(ask_new_password(request, *account, change->expires, problem));
    if (pending_hashes_ >= max_pending_hashes)
        return done(ask_new_password(request, *account, change->expires,
                                     "Many are signing in at once: try again in a moment."));
    ++pending_hashes_;
    boost::asio::post(hashing_, [this, password, account = *account, expires = change->expires,
                                 request, peer, done] {
        const bool given = verify_password(account.password_hash, password);
        const std::string hash = given ? std::string() : hash_password(password);
        boost::asio::post(io_, [this, given, hash, account, expires, request, peer, done] {
            --pending_hashes_;
            guarded(request, done, [&] {
                if (given)
                    return done(ask_new_password(
                        request, account, expires,
                        "Choose a password of your own, not the one you were given."));
                if (hash.empty())
                    return done(ask_new_password(request, account, expires,
                                                 "The new password could not be kept: try again."));
                store_.set_password(account.id, hash, false);
                // The teacher's first password is spent: its file has nothing left to tell.
                if (account.is_teacher())
                    std::filesystem::remove(settings_.data_folder + "/" + teacher_password_file,
                                            ignored_error_);
                done(open_session(account, request, peer));
            });
        });
    });
}

}  // namespace zol::server
