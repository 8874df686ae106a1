// A Cookie header, as any client may send it, and the same bytes as its other headers.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "server/forwarded.h"
#include "server/http_text.h"
#include "server/origin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view header(reinterpret_cast<const char*>(data), size);
    const auto value = zol::server::find_cookie(header, "zol_session");
    if (value && (value->size() > size || header.find(*value) == std::string_view::npos))
        std::abort();
    // The same bytes as an Origin and a Host header, and as a configured name.
    const std::size_t half = size / 2;
    const bool tls = size % 2 == 0;
    const std::vector<std::string> extra = {"https://proxy.example", std::string(header)};
    const auto names = zol::server::own_host_names("127.0.0.1", 8080,
                                                   {std::string(header.substr(half))}, extra, tls);
    zol::server::origin_allowed(header.substr(0, half), names, tls, extra);
    zol::server::host_allowed(header.substr(half), names, tls);
    // As X-Forwarded-For lines from a trusted proxy: the answer is the peer or an address.
    const std::string peer = "10.0.0.5";
    const std::string client = zol::server::forwarded_client(
        peer, {header.substr(0, half), header.substr(half)}, {peer, "10.0.0.6"});
    if (client != peer && zol::server::canonical_address(client) != client)
        std::abort();
    return 0;
}
