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

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The descriptor ZOL_LOCK_FD names, when it is open on this folder or its lock file and this
// process can hold the lock through it (it already does when the descriptor came from its
// parent).
bool inherited_lock_held() {
    const char* named = std::getenv(folder_lock_variable);
    if (named == nullptr) {
        return false;
    }
    int fd = -1;
    const char* end = named + std::strlen(named);
    const auto parsed = std::from_chars(named, end, fd);
    struct stat opened {};
    if (parsed.ec != std::errc() || parsed.ptr != end || fd < 0 || fstat(fd, &opened) != 0) {
        return false;
    }
    struct stat here {};
    struct stat file {};
    const bool ours =
        (stat(".", &here) == 0 && same_file(opened, here)) ||
        (lstat(folder_lock_file, &file) == 0 && S_ISREG(file.st_mode) && same_file(opened, file));
    return ours && flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// Something other than a regular file under the lock file's name.
bool name_taken_otherwise() {
    struct stat found {};
    return lstat(folder_lock_file, &found) == 0 && !S_ISREG(found.st_mode);
}

FolderLock refuse(int folder, int file, FolderLock why) {
    if (folder >= 0) {
        close(folder);
    }
    if (file >= 0) {
        close(file);
    }
    return why;
}

// EWOULDBLOCK is another session; any other failure leaves that descriptor out of the lock.
bool taken_elsewhere(int& fd) {
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) == 0) {
        return false;
    }
    if (errno == EWOULDBLOCK) {
        return true;
    }
    close(fd);
    fd = -1;
    return false;
}

}  // namespace

FolderLock lock_folder() {
    if (inherited_lock_held()) {
        return FolderLock::held;
    }
    // Read-only is enough for flock, so a lock file another user made still serves. Without
    // O_NONBLOCK a FIFO would wait for a writer for ever; O_NOFOLLOW refuses a link.
    int file =
        open(folder_lock_file, O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    struct stat opened {};
    if (file >= 0 && (fstat(file, &opened) != 0 || !S_ISREG(opened.st_mode))) {
        return refuse(-1, file, FolderLock::not_a_file);
    }
    if (file < 0 && (errno == EISDIR || errno == ELOOP || name_taken_otherwise())) {
        return FolderLock::not_a_file;
    }
    // A read-only folder has no lock file to make, but the folder itself can still be locked.
    int folder = open(".", O_RDONLY | O_DIRECTORY | O_NOCTTY);
    if (taken_elsewhere(folder) || taken_elsewhere(file)) {
        return refuse(folder, file, FolderLock::in_use);
    }
    const int named = folder >= 0 ? folder : file;
    if (named < 0) {
        return FolderLock::unavailable;
    }
    setenv(folder_lock_variable, std::to_string(named).c_str(), 1);
    return FolderLock::held;
}

}  // namespace vpc
