/*
 * Builds each log line in memory and writes it to standard error under one lock, remembers the
 * text of the current fault so that repeats stay quiet, and turns outside text into a quoted ASCII
 * form.
 */
#include "server/event_log.h"

#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>

namespace zol::server {

void log_event(std::string_view text) {
    // The hashing threads and the database worker log too: a line is written whole or not at all.
    static std::mutex writing;
    std::string line = "zolmath-server: ";
    line.append(text);
    line.push_back('\n');
    const std::lock_guard lock(writing);
    std::cerr << line << std::flush;
}

// Only the latest text is held, so two faults that alternate are reported at each change.
bool LastingFault::begins(const std::string& what) {
    const std::lock_guard held(lock_);
    if (what == what_)
        return false;
    what_ = what;
    return true;
}

void LastingFault::clear() {
    const std::lock_guard held(lock_);
    what_.clear();
}

std::string log_quoted(std::string_view text) {
    constexpr std::size_t longest = 64;
    std::string quoted = "\"";
    for (const unsigned char c : text.substr(0, longest)) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            quoted.push_back(static_cast<char>(c));
        } else {
            // Room for the backslash, the x, two digits and the closing zero.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            quoted += escaped;
        }
    }
    if (text.size() > longest)
        quoted += "...";
    return quoted + "\"";
}

}  // namespace zol::server
