// A text message on a student's WebSocket, as any page may send it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/control_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto message = zol::server::parse_control_message(text);
    // Only the two words, with at most trailing line ends or spaces, mean anything.
    if (message != zol::server::ControlMessage::unknown && text.rfind("repaint", 0) != 0 &&
        text.rfind("ping", 0) != 0)
        std::abort();
    return 0;
}
