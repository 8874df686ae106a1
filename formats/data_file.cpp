#include "formats/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zol::inline formats {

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
    bytes.resize(wanted);
    std::size_t got = 0;
    bool failed = false;
    while (got < wanted) {
        const ssize_t n = ::read(fd, bytes.data() + got, wanted - got);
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
