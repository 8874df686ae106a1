// What a reader or writer of one of the suite's files reports instead of ending the program:
// the programs turn a failure into their fatal error line, the tools into a message.
#pragma once

namespace zol::inline formats {

enum class FileResult {
    ok,
    cannot_open,  // missing, unreadable, or no room to create it
    io_error,     // opened, but reading or writing it failed (or it holds no first line)
};

}  // namespace zol::inline formats
