// Whether a request comes from one of the server's own pages. A browser names the page that
// opened a WebSocket or sent a form in the Origin header; another site's page must not reach a
// student's session with the student's cookie.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zol::server {

// True when `origin` is the scheme and authority of this server as the browser reached it
// (`host` is the request's Host header, `tls` whether the connection is encrypted), or one of
// the `extra` origins a school set for a proxy in front. Comparison ignores the case of the
// scheme and host; a missing, "null" or malformed origin is refused.
bool origin_allowed(std::string_view origin, std::string_view host, bool tls,
                    const std::vector<std::string>& extra);

}  // namespace zol::server
