/*
 * Turns a failed file result into a fatal exit carrying the caller's label; any other result
 * simply returns to the caller.
 */
#include "shared/file_error.h"

#include "support/error_exit.h"

namespace zol::inline shared {

void stop_on_file_error(FileResult result, const char* label) {
    if (result == FileResult::cannot_open) {
        error_exit(ErrorCode::cannot_open, label);
    }
    if (result == FileResult::io_error) {
        error_exit(ErrorCode::io_error, label);
    }
}

}  // namespace zol::inline shared
