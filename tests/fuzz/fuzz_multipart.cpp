// A roster upload's multipart body, as any client may send it, with the boundary "XyZ".
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/http_text.h"
#include "server/multipart.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto form = zol::server::parse_multipart(body, "XyZ");
    if (!form)
        return 0;
    // Every field is a piece of the body, and no more of them are kept than a form may hold.
    if (form->size() > zol::server::max_form_fields)
        std::abort();
    for (const auto& [name, value] : *form) {
        if (name.size() + value.size() > size || body.find(value) == std::string_view::npos)
            std::abort();
    }
    return 0;
}
