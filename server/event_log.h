// What happened, for the school's administrator: one line per event on standard error, where
// the systemd journal keeps it. No line ever holds a password or a token.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace zol::server {

// Writes "zolmath-server: TEXT" as one line; safe from any thread.
void log_event(std::string_view text);

// Outside text (a name typed at sign-in, a Host header) fit for a log line: in quotes, at most
// 64 bytes, anything but printable ASCII as \xHH, so no one can forge a line of their own.
std::string log_quoted(std::string_view text);

// A fault that lasts (the database out of reach) is logged when it begins, not again at every
// request that meets it; once cleared (the database answered), the next one begins anew. Safe
// from any thread.
class LastingFault {
  public:
    // True when `what` is not the fault already met.
    bool begins(const std::string& what);
    void clear();

  private:
    std::mutex lock_;
    std::string what_;
};

}  // namespace zol::server
