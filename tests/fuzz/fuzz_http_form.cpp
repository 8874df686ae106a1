// A sign-in form body, as any client may send it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/http_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto form = zol::server::parse_form(body);
    if (!form)
        return 0;
    // Decoding never grows the text, and no field carries a NUL.
    if (form->size() > zol::server::max_form_fields)
        std::abort();
    for (const auto& [name, value] : *form) {
        if (name.size() + value.size() > size || name.find('\0') != std::string::npos ||
            value.find('\0') != std::string::npos)
            std::abort();
    }
    return 0;
}
