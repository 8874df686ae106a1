#include "server/event_log.h"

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

}  // namespace zol::server
