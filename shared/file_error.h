// A file that failed a program: its fatal error line.
#pragma once

#include "formats/file_result.h"

namespace zol::inline shared {

// Nothing for ok; otherwise error_exit with "can't open file" or "I/O error" and the label.
void stop_on_file_error(FileResult result, const char* label);

}  // namespace zol::inline shared
