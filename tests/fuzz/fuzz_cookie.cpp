// A Cookie header, as any client may send it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/http_text.h"
#include "server/origin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view header(reinterpret_cast<const char*>(data), size);
    const auto value = zol::server::find_cookie(header, "zol_session");
    if (value && (value->size() > size || header.find(*value) == std::string_view::npos))
        std::abort();
    // The same bytes as an Origin and a Host header.
    const std::size_t half = size / 2;
    zol::server::origin_allowed(header.substr(0, half), header.substr(half), size % 2 == 0,
                                {"https://proxy.example"});
    return 0;
}
