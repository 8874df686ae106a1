// Helpers shared by the make_bank tests: run the tool and read back what it wrote.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zol {

namespace make_bank_test {

struct RunResult {
    int status = -1;     // the tool's exit status, -1 if it did not exit normally
    std::string errors;  // what it wrote to stderr
};

inline std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline RunResult run_make_bank(const std::filesystem::path& questions,
                               const std::filesystem::path& out,
                               const std::filesystem::path& error_file) {
    const std::string command = std::string("'") + ZOL_MAKE_BANK + "' '" + questions.string() +
                                "' '" + out.string() + "' 2> '" + error_file.string() + "'";
    const int raw = std::system(command.c_str());
    RunResult result;
    if (raw != -1 && WIFEXITED(raw)) {
        result.status = WEXITSTATUS(raw);
    }
    result.errors = read_bytes(error_file);
    return result;
}

// A folder of its own for every test, since CTest may run the tests of one executable in
// parallel in the same working folder.
inline std::filesystem::path fresh_folder(const std::string& name) {
    std::filesystem::path folder = std::filesystem::current_path() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace make_bank_test

}  // namespace zol
