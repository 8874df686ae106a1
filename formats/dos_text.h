// Reading a DOS text file as the C library reads it in text mode: CR LF becomes one line feed
// (a lone line feed is a line end too), with the few input routines the readers use.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "formats/data_file.h"
#include "formats/file_result.h"

namespace zol::inline formats {

// The most a content tool reads of one of its source files.
constexpr std::size_t content_file_limit = 16 * 1024 * 1024;

class DosTextFile {
  public:
    // The file through read_data_file: a file longer than `limit` bytes is an io_error, or,
    // with Beyond::ignored, read only as far as `limit`.
    FileResult open(const char* file_name, std::size_t limit = content_file_limit,
                    Beyond beyond = Beyond::error);
    // The same text from memory.
    void assign(std::string_view raw);

    // fgets: at most size - 1 characters, up to and including a line feed; false at the end.
    bool read_line(char* buffer, int size);
    // fgetc: the next character, or -1 at the end.
    int read_char();
    // fscanf "%d": skips white space, reads an optional sign and digits; false (value unchanged)
    // when no number stands there.
    bool read_number(int& value);

  private:
    std::string text_;
    std::size_t at_ = 0;
};

}  // namespace zol::inline formats
