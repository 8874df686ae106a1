// The text messages a terminal page may send over its WebSocket; the terminal's own bytes travel
// as binary messages and are never parsed.
#pragma once

#include <string_view>

namespace zol::server {

enum class ControlMessage { repaint, ping, unknown };

// "repaint" asks for the whole screen again, "ping" for a "pong"; anything else is unknown and
// ignored, so a newer page never breaks an older server.
ControlMessage parse_control_message(std::string_view text);

// What the server sends as text: the answer to a ping and why a session stops.
inline constexpr std::string_view pong_message = "pong";
inline constexpr std::string_view ended_message = "ended";
inline constexpr std::string_view taken_over_message = "taken-over";
inline constexpr std::string_view signed_out_message = "signed-out";
inline constexpr std::string_view full_message = "full";
inline constexpr std::string_view saving_message = "saving";
inline constexpr std::string_view failed_message = "failed";

}  // namespace zol::server
