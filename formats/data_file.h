// Reading one of the suite's data files from disk, whatever a student or a damaged folder put
// in its place: a FIFO or a device is refused without waiting on it, and no more is read than
// the file's format can hold.
#pragma once

#include <cstddef>
#include <string>

#include "formats/file_result.h"

namespace zol::inline formats {

// What a reader makes of bytes beyond the most its format can hold.
enum class Beyond {
    error,    // a file that long is no such file: io_error
    ignored,  // the format stops there (pictures): the rest is never read
};

// Reads at most `limit` bytes of the file into `bytes`. cannot_open when it is missing,
// unreadable or not a regular file (a link to one is followed); io_error when reading fails or,
// with Beyond::error, when the file holds more than `limit` bytes.
FileResult read_data_file(const char* file_name, std::size_t limit, Beyond beyond,
                          std::string& bytes);

}  // namespace zol::inline formats
