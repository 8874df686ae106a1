// Which address a request really comes from when a proxy in front of the server passes it on.
// Behind HAProxy every connection comes from the proxy, so the sign-in throttle and the
// connection shares would count a whole district as one address; the proxy names the browser's
// address in X-Forwarded-For. Anyone can write that header, so it is believed only from a
// configured proxy, and only the entries proxies appended are taken: the address is the
// rightmost one that is not itself a trusted proxy.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zol::server {

// The address in its one written form (an IPv4 address mapped into IPv6 written as IPv4, IPv6
// in its shortest form); nothing when `text` is no IP address.
std::optional<std::string> canonical_address(std::string_view text);

// The client behind `peer` (the connection's own address, canonical): `peer` itself unless it
// is one of `trusted_proxies` (canonical addresses); then the X-Forwarded-For values, in the
// order their header lines came, read from the right past every trusted proxy. An entry that
// is no IP address stops the walk and the last trusted hop is the answer, as no proxy of ours
// writes one.
std::string forwarded_client(const std::string& peer, const std::vector<std::string_view>& values,
                             const std::vector<std::string>& trusted_proxies);

}  // namespace zol::server
