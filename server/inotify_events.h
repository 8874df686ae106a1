// The events one read of an inotify descriptor gives, each with the name it carries ("" for
// one about the watched folder itself); both of the server's watchers walk them this way.
#pragma once

#include <sys/inotify.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace zol::server {

template <class Handle>
void for_each_inotify_event(const char* bytes, std::size_t size, Handle handle) {
    for (std::size_t at = 0; at + sizeof(inotify_event) <= size;) {
        inotify_event event;
        std::memcpy(&event, bytes + at, sizeof event);
        const std::string name = event.len > 0
                                     ? std::string(bytes + at + sizeof event,
                                                   strnlen(bytes + at + sizeof event, event.len))
                                     : std::string();
        at += sizeof event + event.len;
        handle(event, name);
    }
}

}  // namespace zol::server
