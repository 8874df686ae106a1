/*
 * Turns a page's text message into one of the known requests by exact match.
 */
#include "server/control_message.h"

namespace zol::server {

ControlMessage parse_control_message(std::string_view text) {
    // Only the end is trimmed: "ping\r\n" matches, " ping" does not.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.remove_suffix(1);
    if (text == "repaint")
        return ControlMessage::repaint;
    if (text == "ping")
        return ControlMessage::ping;
    return ControlMessage::unknown;
}

}  // namespace zol::server
