/*
 * Reads the --database value, opens the engine it names and cuts passwords out of URIs for
 * messages. The scheme at the front decides the engine: after sqlite: the rest is the file's path,
 * while a PostgreSQL URI is kept whole as the target. Such a URI passes parse_database_url only
 * when without_password gives it back unchanged.
 */
#include "server/database_url.h"

#include <array>
#include <stdexcept>
#include <string_view>

namespace zol::server {
namespace {

constexpr std::string_view sqlite_scheme = "sqlite:";
constexpr std::array<std::string_view, 2> postgresql_schemes = {"postgresql://", "postgres://"};

// Where the part after the scheme begins, or npos for no PostgreSQL URI.
std::size_t after_scheme(std::string_view uri) {
    for (const std::string_view scheme : postgresql_schemes)
        if (uri.substr(0, scheme.size()) == scheme)
            return scheme.size();
    return std::string_view::npos;
}

// The user and password before the host end at the last '@' ahead of the parameters.
std::size_t user_end(std::string_view uri, std::size_t start) {
    const std::size_t parameters = uri.find('?', start);
    // The last '@' is taken because a password may hold one itself; starting at the '?' keeps an
    // '@' in a parameter's value out of it.
    const std::size_t at =
        uri.rfind('@', parameters == std::string_view::npos ? uri.size() : parameters);
    return at == std::string_view::npos || at < start ? std::string_view::npos : at;
}

bool is_password_parameter(std::string_view parameter) {
    return parameter.substr(0, parameter.find('=')) == "password";
}

}  // namespace

std::string without_password(const std::string& uri) {
    const std::size_t start = after_scheme(uri);
    if (start == std::string::npos)
        return uri;
    std::string out = uri;
    const std::size_t at = user_end(out, start);
    if (at != std::string::npos) {
        // With user:pw@host/db the cut runs from the first colon up to the '@' and leaves
        // user@host/db. A colon behind the '@' belongs to the port and stays.
        const std::size_t colon = out.find(':', start);
        if (colon != std::string::npos && colon < at)
            out.erase(colon, at - colon);
    }
    const std::size_t question = out.find('?');
    if (question == std::string::npos)
        return out;
    std::string kept;
    // rest looks into out, so out must stay unchanged until the loop is done.
    std::string_view rest = std::string_view(out).substr(question + 1);
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        const std::string_view parameter = rest.substr(0, amp);
        if (!is_password_parameter(parameter)) {
            kept += kept.empty() ? "" : "&";
            kept += parameter;
        }
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    }
    out.erase(question);
    // ?password=x&port=5 becomes ?port=5; with nothing kept, the '?' goes as well.
    return kept.empty() ? out : out + "?" + kept;
}

DatabaseUrl parse_database_url(const std::string& text) {
    if (text.substr(0, sqlite_scheme.size()) == sqlite_scheme) {
        const std::string path = text.substr(sqlite_scheme.size());
        if (path.empty())
            throw std::invalid_argument("database sqlite: needs a file's path");
        return {Engine::sqlite, path};
    }
    // Not repeated: a connection string of another form may hold a password.
    if (after_scheme(text) == std::string::npos)
        throw std::invalid_argument("database takes sqlite:PATH or a postgresql:// URI");
    // Any cut makes the two differ, so this comparison is the password test; the message shows the
    // cut form only.
    if (without_password(text) != text)
        throw std::invalid_argument(
            "the database URI " + without_password(text) +
            " must not carry a password, which every user of this machine could read: put it in "
            "~/.pgpass or the file PGPASSFILE names");
    return {Engine::postgresql, text};
}

std::unique_ptr<Database> open_database(const DatabaseUrl& url) {
    return url.engine == Engine::sqlite ? open_sqlite(url.target) : open_postgresql(url.target);
}

}  // namespace zol::server
