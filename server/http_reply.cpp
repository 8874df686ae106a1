/*
 * Builds the server's responses from a status, a type and a body. make_response takes the HTTP
 * version and the keep-alive choice from the request, and redirect_to adds a location to what it
 * returns; plain_refusal has no request to go by, so it fixes both itself. The cookie text is
 * built apart from them, for the caller to put in a header.
 */
#include "server/http_reply.h"

namespace zol::server {
namespace {

// The pages load only the server's own scripts and styles; xterm.js sets styles inline, and
// the image addon decodes sixel with WebAssembly.
constexpr const char* content_policy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob:; connect-src 'self'; frame-ancestors 'none'; "
    "form-action 'self'; base-uri 'none'";

void set_common_headers(Response& response) {
    response.set(http::field::server, "zolmath-server");
    response.set(http::field::cache_control, "no-store");
    response.set("X-Content-Type-Options", "nosniff");
    response.set("X-Frame-Options", "DENY");
    // Not no-referrer: under it a browser sends "Origin: null" with our own forms.
    response.set("Referrer-Policy", "same-origin");
    response.set("Content-Security-Policy", content_policy);
}

}  // namespace

Response make_response(const Request& request, http::status status, std::string_view content_type,
                       std::string body) {
    Response response{status, request.version()};
    set_common_headers(response);
    // A redirect passes an empty type along with its empty body, and then no Content-Type is sent.
    if (!content_type.empty())
        response.set(http::field::content_type, content_type);
    response.body() = std::move(body);
    response.keep_alive(request.keep_alive());
    // Sets the length from the body as it stands, so the body must not change after this; headers
    // such as redirect_to's location may still be added.
    response.prepare_payload();
    return response;
}

Response redirect_to(const Request& request, const std::string& location) {
    Response response = make_response(request, http::status::see_other, "", "");
    response.set(http::field::location, location);
    return response;
}

Response plain_refusal(http::status status, std::string_view text) {
    // 11 is how Beast writes HTTP/1.1.
    Response response{status, 11};
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    response.body() = std::string(text);
    response.keep_alive(false);
    response.prepare_payload();
    return response;
}

std::string session_cookie_header(std::string_view token, bool tls) {
    std::string cookie = std::string(session_cookie) + "=" + std::string(token) +
                         "; Path=/; HttpOnly; SameSite=Strict";
    // Max-Age=0 makes the browser drop the cookie at once, provided the name and path are those it
    // was set with.
    if (token.empty())
        cookie += "; Max-Age=0";
    // Left out without TLS, since browsers may refuse a Secure cookie that comes over plain HTTP.
    if (tls)
        cookie += "; Secure";
    return cookie;
}

}  // namespace zol::server
