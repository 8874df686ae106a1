// Assembling the server's answers: every response carries the same safety headers, and the
// session cookie's attributes are spelled in one place.
#pragma once

#include <boost/beast/http.hpp>
#include <string>
#include <string_view>

namespace zol::server {

namespace http = boost::beast::http;
using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

inline constexpr const char* html_type = "text/html; charset=utf-8";
inline constexpr const char* plain_type = "text/plain; charset=utf-8";
// The session cookie's name.
inline constexpr std::string_view session_cookie = "zol_session";

// A response to `request` with the common headers, the type and the body, its length set.
Response make_response(const Request& request, http::status status, std::string_view content_type,
                       std::string body);
// A 303 to `location`, the way every form ends.
Response redirect_to(const Request& request, const std::string& location);
// A plain text answer when nothing of the request can be trusted (a malformed or oversized one).
Response plain_refusal(http::status status, std::string_view text);

// The Set-Cookie value that hands the page `token`, or, with an empty token, clears it.
std::string session_cookie_header(std::string_view token, bool tls);

}  // namespace zol::server
