#include "formats/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace zol::inline formats {

namespace {

// What a file whose size says nothing (a device, a growing file) is first read into.
constexpr std::size_t first_read_size = 4096;

}  // namespace

FileResult read_data_file(const char* file_name, std::size_t limit, Beyond beyond,
                          std::string& bytes) {
    bytes.clear();
    // Without O_NONBLOCK, opening a FIFO that nobody writes would wait for ever.
    const int fd = ::open(file_name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return FileResult::cannot_open;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return FileResult::cannot_open;
    }
    // One byte past the limit tells a file that is too long from one that fills it.
    const std::size_t wanted = beyond == Beyond::error ? limit + 1 : limit;
    // The buffer starts at the file's size (and the byte that shows its end), not at the limit,
    // so a small file does not cost a limit's worth of memory; it grows if the file does.
    const std::size_t size_said = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
    bytes.resize(std::min(wanted, std::max<std::size_t>(size_said + 1, first_read_size)));
    std::size_t got = 0;
    bool failed = false;
    while (got < wanted) {
        if (got == bytes.size()) {
            bytes.resize(std::min(wanted, bytes.size() * 2));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            failed = true;
            break;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    if (failed || got > limit) {
        bytes.clear();
        return FileResult::io_error;
    }
    return FileResult::ok;
}

}  // namespace zol::inline formats
