// Whether a request is meant for this server and comes from one of its own pages. A browser
// names the server in the Host header and the page that sent a form or opened a WebSocket in
// the Origin header. Both are checked against the names the server answers to, so neither
// another site's page nor a page whose own name was pointed at this machine reaches a student.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zol::server {

// The host[:port] forms this server answers to, each lower-case and without the default port
// of the scheme: the listen `address` (unless it is a wildcard), localhost, 127.0.0.1 and [::1]
// with `port`; each of `configured` (a name without a port stands for `port` and the default
// port); and the hosts of the `extra_origins` a proxy in front serves the pages as.
std::vector<std::string> own_host_names(const std::string& address, unsigned short port,
                                        const std::vector<std::string>& configured,
                                        const std::vector<std::string>& extra_origins, bool tls);

// Whether a Host header value names one of `names`; comparison ignores case and the default
// port, and a missing or malformed host is refused.
bool host_allowed(std::string_view host, const std::vector<std::string>& names, bool tls);

// True when `origin` is this server's scheme (https under `tls`) with one of `names`, or one of
// the `extra` origins exactly (ignoring case). A missing, "null" or malformed origin is refused.
bool origin_allowed(std::string_view origin, const std::vector<std::string>& names, bool tls,
                    const std::vector<std::string>& extra);

// The origin (scheme://host[:port]) a Referer header's address begins with; empty when the
// address is not an absolute http or https one.
std::string referer_origin(std::string_view referer);

// Whether `name` may be configured as a host name: a host with an optional port, no path.
bool host_name_well_formed(std::string_view name);

}  // namespace zol::server
