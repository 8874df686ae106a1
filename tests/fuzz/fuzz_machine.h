// What every fuzz target shares: a headless machine where a fatal error ends only the one input,
// and the input as the bytes a reader takes from memory.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/headless.h"
#include "platform/vpc.h"
#include "support/keys.h"
#include "support/screen.h"
#include "support/windows.h"

namespace zol {

// The folders of fuzzing processes that are gone: a process that found a crash dies without
// removing its own, so every process clears those of dead ones when it starts and when it ends.
inline void remove_folders_of_dead_processes() {
    const std::string prefix = "zol-fuzz-";
    std::error_code ignored;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), ignored)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix))
            continue;
        const pid_t pid = static_cast<pid_t>(std::atol(name.c_str() + prefix.size()));
        if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), ignored);
    }
}

// A folder of this process's own, named for its process id, made the current folder; it goes
// when the process ends, and with a later process when this one dies on a finding.
inline const std::string& fuzz_folder() {
    static std::string made;
    if (made.empty()) {
        remove_folders_of_dead_processes();
        std::string pattern = (std::filesystem::temp_directory_path() /
                               ("zol-fuzz-" + std::to_string(getpid()) + "-XXXXXX"))
                                  .string();
        if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0)
            std::abort();
        made = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
            std::filesystem::remove_all(made, ignored);
            remove_folders_of_dead_processes();
        });
    }
    return made;
}

inline std::string_view input_bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Runs `read` with the machine started as a program starts it; spaces answer every wait.
template <typename F>
void on_machine(WindowVariant variant, F&& read) {
    vpc::HeadlessBackend pc;
    for (int i = 0; i < 8; ++i)
        pc.type(key::space);
    vpc::attach(&pc);
    reset_window_library(variant);
    try {
        start_screen(false);
        read();
    } catch (const vpc::ProgramExit&) {
    } catch (const vpc::InputExhausted&) {
    }
    reset_window_library(variant);
    vpc::attach(nullptr);
}

}  // namespace zol
