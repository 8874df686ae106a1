/*
 * Walks the X-Forwarded-For entries from the nearest hop back towards the browser, starting at the
 * connection's own address and going one entry further left only while the address in hand is a
 * trusted proxy. Each entry is trimmed, loses its brackets or port and is put in canonical form
 * first, because the trusted list is compared as plain text.
 */
#include "server/forwarded.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace zol::server {
namespace {

constexpr std::size_t longest_address = 64;

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// "[v6]" and "[v6]:port" as HAProxy and RFC 7239 write them, and "v4:port".
std::string_view without_port(std::string_view entry) {
    if (!entry.empty() && entry.front() == '[') {
        const auto close = entry.find(']');
        // A bracket that is never closed gives empty text, which canonical_address refuses.
        return close == std::string_view::npos ? std::string_view() : entry.substr(1, close - 1);
    }
    // Exactly one colon means a port follows an IPv4 address; two or more mean a bare IPv6
    // address, which must stay whole.
    const auto colon = entry.find(':');
    if (colon != std::string_view::npos && entry.find(':', colon + 1) == std::string_view::npos)
        return entry.substr(0, colon);
    return entry;
}

bool trusted(const std::string& address, const std::vector<std::string>& proxies) {
    return std::find(proxies.begin(), proxies.end(), address) != proxies.end();
}

}  // namespace

std::optional<std::string> canonical_address(std::string_view text) {
    if (text.empty() || text.size() >= longest_address)
        return std::nullopt;
    const std::string copy(text);
    std::array<unsigned char, 16> bytes{};
    std::array<char, INET6_ADDRSTRLEN> written{};
    if (inet_pton(AF_INET, copy.c_str(), bytes.data()) == 1)
        return std::string(inet_ntop(AF_INET, bytes.data(), written.data(), written.size()));
    if (inet_pton(AF_INET6, copy.c_str(), bytes.data()) != 1)
        return std::nullopt;
    // A proxy reached over a dual-stack socket shows up in the mapped form; writing its last four
    // bytes as IPv4 lets it equal the same proxy listed by its IPv4 address.
    constexpr std::array<unsigned char, 12> mapped{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::equal(mapped.begin(), mapped.end(), bytes.begin()))
        return std::string(inet_ntop(AF_INET, bytes.data() + 12, written.data(), written.size()));
    return std::string(inet_ntop(AF_INET6, bytes.data(), written.data(), written.size()));
}

std::string forwarded_client(const std::string& peer, const std::vector<std::string_view>& values,
                             const std::vector<std::string>& trusted_proxies) {
    std::string client = peer;
    for (auto value = values.rbegin(); value != values.rend(); ++value) {
        std::string_view rest = *value;
        // With a trusted peer P and the value "A, B", the first pass takes B. If B is not trusted
        // the loop ends there and A is never read.
        while (trusted(client, trusted_proxies)) {
            // This header line is used up while the client is still a trusted proxy, so the walk
            // goes on with the line before it.
            if (trimmed(rest).empty())
                break;
            const auto comma = rest.rfind(',');
            const std::string_view entry =
                trimmed(comma == std::string_view::npos ? rest : rest.substr(comma + 1));
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
            const auto address = canonical_address(without_port(entry));
            if (!address)
                return client;
            client = *address;
        }
        if (!trusted(client, trusted_proxies))
            break;
    }
    return client;
}

}  // namespace zol::server
