// Runs the figure compiler from a test.
#pragma once

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zol {

// The exit status of `make_figure ARGUMENTS`, or -1 when it did not end normally. Its messages
// go to `messages` so that a test can look at them.
inline int run_make_figure(const std::string& arguments,
                           const std::string& messages = "make_figure.err") {
    const std::string command = std::string(ZOL_MAKE_FIGURE) + " " + arguments + " 2>" + messages;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::vector<std::uint8_t> read_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace zol
