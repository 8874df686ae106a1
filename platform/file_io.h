// Writing to a file descriptor as a whole.
#pragma once

#include <string_view>

namespace vpc {

// Writes every byte, going on after interrupted and partial writes; false when the system
// refuses one (a full disk, a file-size limit, a closed terminal).
bool write_all(int fd, std::string_view bytes);

}  // namespace vpc
