// What happened, for the school's administrator: one line per event on standard error, where
// the systemd journal keeps it. No line ever holds a password or a token.
#pragma once

#include <string>
#include <string_view>

namespace zol::server {

// Writes "zolmath-server: TEXT" as one line; safe from any thread.
void log_event(std::string_view text);

// Outside text (a name typed at sign-in, a Host header) fit for a log line: in quotes, at most
// 64 bytes, anything but printable ASCII as \xHH, so no one can forge a line of their own.
std::string log_quoted(std::string_view text);

}  // namespace zol::server
