#include "server/origin.h"

#include <algorithm>
#include <cctype>

namespace zol::server {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// A host with an optional port: letters, digits, dots, hyphens, or a bracketed IPv6 address.
bool plausible_authority(std::string_view authority) {
    if (authority.empty())
        return false;
    return std::all_of(authority.begin(), authority.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    });
}

// The default port adds nothing to an origin: "http://a:80" is "http://a".
std::string without_default_port(std::string authority, std::string_view scheme) {
    const std::string_view port = scheme == "https" ? ":443" : ":80";
    if (authority.size() > port.size() &&
        authority.compare(authority.size() - port.size(), port.size(), port) == 0)
        authority.resize(authority.size() - port.size());
    return authority;
}

}  // namespace

bool origin_allowed(std::string_view origin, std::string_view host, bool tls,
                    const std::vector<std::string>& extra) {
    const std::string given = lower(origin);
    for (const std::string& allowed : extra) {
        if (!allowed.empty() && given == lower(allowed))
            return true;
    }
    const std::string scheme = tls ? "https" : "http";
    const std::string prefix = scheme + "://";
    if (given.rfind(prefix, 0) != 0)
        return false;
    const std::string authority = given.substr(prefix.size());
    const std::string expected = lower(host);
    if (!plausible_authority(authority) || !plausible_authority(expected))
        return false;
    return without_default_port(authority, scheme) == without_default_port(expected, scheme);
}

}  // namespace zol::server
