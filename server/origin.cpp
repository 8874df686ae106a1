/*
 * Decides whether a Host or Origin value belongs to this server. own_host_names builds the list of
 * accepted names, and host_allowed and origin_allowed look values up in it. Both sides pass
 * through canonical, so plain string equality is enough; the list must be built with the same tls
 * value as the later checks, since that decides which port is dropped.
 */
#include "server/origin.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace zol::server {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// A host with an optional port: letters, digits, dots, hyphens, or a bracketed IPv6 address.
bool plausible_authority(std::string_view authority) {
    if (authority.empty() || authority.front() == ':')
        return false;
    // Looks at the characters alone, not their order; a slash, space, comma or @ is enough to
    // refuse the value.
    return std::all_of(authority.begin(), authority.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    });
}

bool has_port(std::string_view authority) {
    const auto colon = authority.rfind(':');
    // A bracket after the last colon means the colon is part of an IPv6 address: "[::1]" has no
    // port, "[::1]:8080" has one.
    return colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos;
}

// The authority as compared: lower-case, without the scheme's default port ("a:80" is "a").
std::optional<std::string> canonical(std::string_view authority, bool tls) {
    if (!plausible_authority(authority))
        return std::nullopt;
    std::string out = lower(authority);
    const std::string_view port = tls ? ":443" : ":80";
    // Under tls "School.example:443" becomes "school.example", while "school.example:80" keeps its
    // port.
    if (out.size() > port.size() && out.compare(out.size() - port.size(), port.size(), port) == 0)
        out.resize(out.size() - port.size());
    return out;
}

void add(std::vector<std::string>& names, std::string_view authority, bool tls) {
    if (const auto name = canonical(authority, tls);
        name && std::find(names.begin(), names.end(), *name) == names.end())
        names.push_back(*name);
}

// The authority of an "http://..." or "https://..." origin, and whether it is https.
std::optional<std::pair<std::string, bool>> split_origin(std::string_view origin) {
    const std::string given = lower(origin);
    for (const bool tls : {false, true}) {
        const std::string prefix = tls ? "https://" : "http://";
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (given.rfind(prefix, 0) == 0)
            return std::pair{given.substr(prefix.size()), tls};
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> own_host_names(const std::string& address, unsigned short port,
                                        const std::vector<std::string>& configured,
                                        const std::vector<std::string>& extra_origins, bool tls) {
    const std::string with_port = ":" + std::to_string(port);
    std::vector<std::string> names;
    // A wildcard address is no name a browser can use: the school names the server instead.
    if (!address.empty() && address != "0.0.0.0" && address != "::")
        add(names,
            (address.find(':') != std::string::npos ? "[" + address + "]" : address) + with_port,
            tls);
    // With port 8080 this gives "localhost:8080"; with the scheme's default port, canonical leaves
    // just "localhost".
    for (const char* loopback : {"localhost", "127.0.0.1", "[::1]"})
        add(names, loopback + with_port, tls);
    for (const std::string& name : configured) {
        add(names, name, tls);
        // With port 8080, "school.example" is accepted both bare and as "school.example:8080"; a
        // name that brings its own port is accepted only with that one.
        if (!has_port(name))
            add(names, name + with_port, tls);
    }
    // A proxy in front passes on the name the browser used.
    for (const std::string& origin : extra_origins) {
        if (const auto split = split_origin(origin))
            if (const auto authority = canonical(split->first, split->second))
                add(names, *authority, tls);
    }
    return names;
}

bool host_allowed(std::string_view host, const std::vector<std::string>& names, bool tls) {
    const auto name = canonical(host, tls);
    return name && std::find(names.begin(), names.end(), *name) != names.end();
}

bool origin_allowed(std::string_view origin, const std::vector<std::string>& names, bool tls,
                    const std::vector<std::string>& extra) {
    const std::string given = lower(origin);
    for (const std::string& allowed : extra) {
        // An empty entry is passed over, or it would match a request without an origin.
        if (!allowed.empty() && given == lower(allowed))
            return true;
    }
    const auto split = split_origin(given);
    // The scheme must match as well as the host, so an http page is refused under tls. "null" has
    // no scheme prefix and fails at the split.
    return split && split->second == tls && host_allowed(split->first, names, tls);
}

bool host_name_well_formed(std::string_view name) {
    // The tls value does not matter here: it only picks the port to drop, not whether the name
    // passes.
    return canonical(name, false).has_value();
}

std::string referer_origin(std::string_view referer) {
    const auto scheme_end = referer.find("://");
    if (scheme_end == std::string_view::npos)
        return {};
    const auto scheme = referer.substr(0, scheme_end);
    if (scheme != "http" && scheme != "https")
        return {};
    const auto path = referer.find_first_of("/?#", scheme_end + 3);
    const auto origin = referer.substr(0, path);
    // Nothing after "://" means there is no host, so the result is empty.
    return origin.size() == scheme_end + 3 ? std::string() : std::string(origin);
}

}  // namespace zol::server
