// What happened, for the school's administrator: one line per event on standard error, where
// the systemd journal keeps it. No line ever holds a password or a token.
#pragma once

#include <string_view>

namespace zol::server {

// Writes "zolmath-server: TEXT" as one line; safe from any thread.
void log_event(std::string_view text);

}  // namespace zol::server
