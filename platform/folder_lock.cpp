#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vpc {

namespace {

// The descriptor ZOL_LOCK_FD names, when it is open on the lock file `own` and this process
// can hold the lock through it (it already does when the descriptor came from its parent).
bool inherited_lock_held(const struct stat& own) {
    const char* named = std::getenv(folder_lock_variable);
    if (named == nullptr) {
        return false;
    }
    int fd = -1;
    const char* end = named + std::strlen(named);
    const auto parsed = std::from_chars(named, end, fd);
    struct stat opened {};
    return parsed.ec == std::errc() && parsed.ptr == end && fd >= 0 && fstat(fd, &opened) == 0 &&
           opened.st_dev == own.st_dev && opened.st_ino == own.st_ino &&
           flock(fd, LOCK_EX | LOCK_NB) == 0;
}

}  // namespace

FolderLock lock_folder() {
    struct stat own {};
    if (stat(folder_lock_file, &own) == 0 && inherited_lock_held(own)) {
        return FolderLock::held;
    }
    // Read-only is enough for flock, so a lock file another user made still serves.
    const int fd = open(folder_lock_file, O_RDONLY | O_CREAT, 0644);
    if (fd < 0) {
        return FolderLock::unavailable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool taken = errno == EWOULDBLOCK;
        close(fd);
        return taken ? FolderLock::in_use : FolderLock::unavailable;
    }
    setenv(folder_lock_variable, std::to_string(fd).c_str(), 1);
    return FolderLock::held;
}

}  // namespace vpc
